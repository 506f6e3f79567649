// The tool's entry: the application object, then the start-up, the window and
// the event loop; teardown runs when the loop returns.
#include <QApplication>

#include "HidBackendChoice.h"
#include "Startup.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Real HID devices, or one simulated VT40 when VT40_HID_BACKEND=simulated.
    Startup startup(HidBackendChoice::createFromEnvironment());
    startup.window().show();
    return app.exec();
}
