#include <gtest/gtest.h>

#include <QApplication>

// Tests run without a display; widget tests draw offscreen. The application object comes before the
// tests are registered: parameterised suites read the device list then, and the bundle is found beside
// the executable only once the application knows where that is.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
