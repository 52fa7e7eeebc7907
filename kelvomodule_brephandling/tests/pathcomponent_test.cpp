/*
 * Checks that safePathComponent turns arbitrary text into a single non-empty path component,
 * replacing unwanted bytes one for one with underscores and limiting the length to 200 bytes.
 */
#include "pathcomponent.h"

#include <gtest/gtest.h>

#include <string>

using Kelvo::safePathComponent;

TEST(SafePathComponent, HostTextBecomesOneHarmlessComponent) {
    // The text is a std::string, not a char pointer, so that the nul case can carry its explicit
    // length of 3; a plain literal would end after the first letter.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"kept as it is", "Building_12-a+(b).v2", "Building_12-a+(b).v2"},
        {"parent directory", "../x", "_._x"},
        {"directory separator", "a/b", "a_b"},
        {"backslash and drive", "C:\\a", "C__a"},
        {"newline", "a\nb", "a_b"},
        {"blank and quotes", "a b'\"", "a_b__"},
        {"utf-8 bytes", "Stra\xc3\x9f" "e", "Stra__e"},
        {"leading dot", ".hidden", "_hidden"},
        {"only dots", "..", "_."},
        {"nul byte", std::string("a\0b", 3), "a_b"},
        {"empty", "", "_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safePathComponent(c.text), c.expected);
    }
}

TEST(SafePathComponent, CutTo200Bytes) {
    const std::string name(300, 'a');
    EXPECT_EQ(safePathComponent(name), std::string(200, 'a'));
    // Multi-byte characters are replaced byte by byte before the cut counts.
    std::string wide;
    // 150 characters of two bytes give 300 underscores, of which 200 remain.
    for (int i = 0; i < 150; ++i) wide += "\xc3\xa4";
    EXPECT_EQ(safePathComponent(wide), std::string(200, '_'));
}
