// The window's tests, one class per window and one for its command line, run
// in one program under one application.

#include "WindowFixture.h"

#include <QtTest>

#include <memory>

QObject* MakeSingleFileWindowTest();
QObject* MakeManyFilesWindowTest();
QObject* MakeWindowCommandLineTest();

namespace {

// Whether `test` holds a test function named among the arguments, or none is
// named: a function given by name runs only in its own class.
bool Named(const QObject& test, int argc, char* argv[])
{
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            if (arg == "-o" || arg == "-maxwarnings" || arg == "-eventdelay" || arg == "-keydelay" ||
                arg == "-mousedelay" || arg == "-platform")
                ++i; // its value is not a function's name
            continue;
        }
        named = true;
        if (test.metaObject()->indexOfMethod(arg.split(':').first() + "()") >= 0)
            return true;
    }
    return !named;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt's own settings (the folder its dialogs were last in) in a folder of
    // the test's own.
    const fixtures::TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path().string()));
    // The undo journals of the window's applies, likewise.
    const fixtures::TempDir state;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.Path().string()));
    TApplication application(argc, argv);
    int failed = 0;
    for (auto make : {MakeSingleFileWindowTest, MakeManyFilesWindowTest, MakeWindowCommandLineTest}) {
        const std::unique_ptr<QObject> test(make());
        if (Named(*test, argc, argv))
            failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}
