// Qt's own texts follow the window's language: a file dialog opened from the
// window shows Qt's Chinese labels while the window is Chinese and Qt's
// English ones once it is switched to English, in the main window from its
// start-up on and in the alternate window through its language menu. The
// Chinese texts expected are those of the system's Qt translation, read here
// on their own. Without that translation the dialogs stay English and the
// log says so once.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "AltWindowRig.h"
#include "DW530_MainWindow.h"
#include "MainWindowFixture.h"
#include "QtTranslation.h"
#include "WidgetTitle_2.h"

namespace {

// A Qt text of the file dialog: where it shows, its context and its English.
struct QtText {
    const char* objectName;  // a label's, or empty for the Cancel button
    const char* context;
    const char* english;
};

const QtText FILE_DIALOG_TEXTS[] = {
    {"lookInLabel", "QFileDialog", "Look in:"},
    {"fileNameLabel", "QFileDialog", "File &name:"},
    {"fileTypeLabel", "QFileDialog", "Files of type:"},
    {"", "QPlatformTheme", "Cancel"},
};

// What a file dialog shows of FILE_DIALOG_TEXTS, in their order.
QStringList shownTexts(QFileDialog* dialog)
{
    QStringList texts;
    for (const QtText& t : FILE_DIALOG_TEXTS) {
        if (*t.objectName) {
            auto* label = dialog->findChild<QLabel*>(QLatin1String(t.objectName));
            texts << (label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(t.objectName)));
        } else {
            auto* box = dialog->findChild<QDialogButtonBox*>();
            QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
            texts << (cancel ? cancel->text() : QStringLiteral("(no Cancel button)"));
        }
    }
    return texts;
}

QStringList englishTexts()
{
    QStringList texts;
    for (const QtText& t : FILE_DIALOG_TEXTS)
        texts << QLatin1String(t.english);
    return texts;
}

// Opens the file dialog that `act` opens (no answerer: Qt's own dialog comes
// up), reads it and cancels it.
QStringList fileDialogTexts(const std::function<void()>& act)
{
    QStringList texts;
    const bool seen = withModal<QFileDialog>(act, [&texts](QFileDialog* dialog) {
        texts = shownTexts(dialog);
        dialog->reject();
    });
    return seen ? texts : QStringList{QStringLiteral("no file dialog came up")};
}

// Counts the log lines that say Qt's texts stay English.
int g_stayEnglish = 0;
QtMessageHandler g_previousHandler = nullptr;
void countStayEnglish(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("stay English")))
        ++g_stayEnglish;
    g_previousHandler(type, context, message);
}

}  // namespace

class TestQtTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        QVERIFY2(m_chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)),
                 "Qt's Chinese translation is not installed (scripts/deps.sh installs it)");
        for (const QtText& t : FILE_DIALOG_TEXTS) {
            const QString chinese = m_chinese.translate(t.context, t.english);
            QVERIFY2(!chinese.isEmpty() && chinese != QLatin1String(t.english), t.english);
            m_chineseTexts << chinese;
        }
    }
    void cleanup()
    {
        DW510_MainWindow::destroyAppTranslator();
        QtTranslation::remove();
    }

    void mainWindow();
    void altWindow();
    void missingTranslation();

private:
    QTranslator m_chinese;
    QStringList m_chineseTexts;
};

// From start-up the window is Chinese and so are Qt's dialogs; each switch
// of the language takes them along, the open and the save dialog alike.
void TestQtTexts::mainWindow()
{
    MainWindowRig rig(SimulatedVT40::VT40B, true, 400);
    const auto open = [&rig] { action(rig, "actionImport")->trigger(); };
    const auto save = [&rig] { action(rig, "actionExport")->trigger(); };

    QCOMPARE(fileDialogTexts(open), m_chineseTexts);
    QCOMPARE(fileDialogTexts(save), m_chineseTexts);

    action(rig, "actionEnglish")->trigger();
    QCOMPARE(fileDialogTexts(open), englishTexts());
    QCOMPARE(fileDialogTexts(save), englishTexts());

    action(rig, "actionChinese")->trigger();
    QCOMPARE(fileDialogTexts(open), m_chineseTexts);
    QVERIFY(rig.parameterWrites().isEmpty());
}

// The alternate window's language menu takes Qt's texts along too.
void TestQtTexts::altWindow()
{
    AltWindowRig rig(SimulatedVT40::VT40B, 400);
    QAction* entry = rig.window().title()->optionsMenu()->findChild<QAction*>(QStringLiteral("actionLanguage"));
    QVERIFY(entry && entry->menu());
    const auto choose = [entry](const char* name) {
        entry->menu()->findChild<QAction*>(QLatin1String(name))->trigger();
    };
    // Any of Qt's dialogs: a file dialog of the window's own.
    const auto open = [&rig] {
        QFileDialog::getOpenFileName(&rig.window(), QString(), QString(), QString(), nullptr,
                                     QFileDialog::DontUseNativeDialog);
    };
    choose("actionChinese");
    QCOMPARE(fileDialogTexts(open), m_chineseTexts);
    choose("actionEnglish");
    QCOMPARE(fileDialogTexts(open), englishTexts());
    choose("actionChinese");
    QCOMPARE(fileDialogTexts(open), m_chineseTexts);
}

// Without Qt's translation the window still switches, Qt's dialogs stay
// English, and the log says so once however often Chinese is chosen.
void TestQtTexts::missingTranslation()
{
    QTemporaryDir empty;
    QtTranslation::setFolder(empty.path());
    g_stayEnglish = 0;
    g_previousHandler = qInstallMessageHandler(countStayEnglish);
    {
        MainWindowRig rig(SimulatedVT40::VT40B, true, 400);
        const auto open = [&rig] { action(rig, "actionImport")->trigger(); };
        QCOMPARE(fileDialogTexts(open), englishTexts());
        action(rig, "actionEnglish")->trigger();
        action(rig, "actionChinese")->trigger();
        QCOMPARE(fileDialogTexts(open), englishTexts());
        QCOMPARE(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->text(), QStringLiteral("未连接"));
    }
    qInstallMessageHandler(g_previousHandler);
    QtTranslation::setFolder(QString());
    QCOMPARE(g_stayEnglish, 1);

    // With the translation back, Chinese brings Qt's Chinese texts again.
    QVERIFY(QtTranslation::follow(LANGUAGE_CHINESE));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), m_chineseTexts.first());
}

QTEST_MAIN(TestQtTexts)
#include "tst_qt_texts.moc"
