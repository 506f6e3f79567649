// Widths that follow a widget's text. A label or button is widened to what
// its text needs in its own font, never narrowed below the width it was
// first given: a translation longer than the original still shows whole,
// and a text that fits leaves the widget as it was.
#pragma once

class QWidget;

namespace TextWidth {

// Pixels by which the text of a label or push button is wider than the room
// its style leaves it (a trailing full-width colon may overhang by the
// blank half of its glyph); 0 when it fits or the widget shows no text.
int overflow(QWidget* widget);

// Widens the widget to its text, measured from the width it had at its
// first call; its left edge stays. A child of a Widget keeps the new width
// through the panel's proportional layout.
void fit(QWidget* widget);

}  // namespace TextWidth
