/*
 * Checks parseCommandLine against a table of argument lists. Each row gives the expected mode,
 * folder and --all flag. Rows expecting Invalid only require a non-empty error text, so their
 * folder and flag columns are not compared.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace rv::app {
namespace {

using Mode = CommandLine::Mode;

TEST(CommandLine, ArgumentsGiveTheModeFolderAndAnswer)
{
    // "-" counts as a folder, not an option; "--all" without "--validate", a misspelt option, or a
    // wrong number of folders is invalid.
    const struct {
        QStringList arguments;
        Mode mode;
        QString folder;
        bool all;
    } rows[] = {
        {{}, Mode::Window, "", false},
        {{"/subs/app"}, Mode::Window, "/subs/app", false},
        {{"--validate", "/subs/app"}, Mode::Validate, "/subs/app", false},
        {{"--validate", "/subs/app", "--all"}, Mode::Validate, "/subs/app", true},
        {{"--all", "--validate", "app"}, Mode::Validate, "app", true},
        {{"-"}, Mode::Window, "-", false}, // a folder named "-"
        {{"--help"}, Mode::Help, "", false},
        {{"--validate"}, Mode::Invalid, "", false},
        {{"--validate", "a", "b"}, Mode::Invalid, "", false},
        {{"a", "b"}, Mode::Invalid, "", false},
        {{"--all", "a"}, Mode::Invalid, "", true},
        {{"--valdate", "a"}, Mode::Invalid, "", false},
    };
    for (const auto& row : rows) {
        const CommandLine line = parseCommandLine(row.arguments);
        // Each failure names the row's arguments, since the loop does not stop at the first
        // failing row.
        const std::string shown = row.arguments.join(' ').toStdString();
        EXPECT_EQ(line.mode, row.mode) << shown;
        if (row.mode == Mode::Invalid) {
            EXPECT_FALSE(line.error.isEmpty()) << shown;
            // Folder and flag of an invalid line are left unchecked, so the true in the "--all a"
            // row asserts nothing.
            continue;
        }
        EXPECT_EQ(line.folder, row.folder) << shown;
        EXPECT_EQ(line.all, row.all) << shown;
    }
}

} // namespace
} // namespace rv::app
