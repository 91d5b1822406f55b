// Test entry point: an offscreen QApplication with fixed dpi and frame margins, the Fusion
// style and the DejaVu Sans font, so that geometry and text metrics are the same everywhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZELMOR_OFFSCREEN_CONFIG);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font("DejaVu Sans");
    font.setPointSize(9);
    QApplication::setFont(font);
    return RUN_ALL_TESTS();
}
