// GoogleTest with a QApplication for the widget tests; the window system is
// the offscreen one unless the environment names another.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>

#include "EnvSet.h"

int main(int argc, char** argv) {
    std::optional<vln::test::EnvSet> platform;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) platform.emplace("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
