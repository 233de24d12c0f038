// Embedded files: registration, the duplicate-name rule, exact names and empty entries.
#include "embedded_files.h"

#include <gtest/gtest.h>

#include "platform.h"

namespace plod {
namespace {

// Two arrays of different size and content, so a stream's pointer and size show which registration
// an entry holds.
const unsigned char kFirst[] = {1, 2, 3, 4, 5};
const unsigned char kSecond[] = {9, 8, 7};

class EmbeddedFilesTest : public ::testing::Test {
protected:
    // The registry persists between tests, so it is cleared before and after each test to keep
    // earlier names from turning later registrations into duplicates.
    void SetUp() override { clearEmbeddedFiles(); }
    void TearDown() override { clearEmbeddedFiles(); }
};

TEST_F(EmbeddedFilesTest, StreamCoversExactlyTheRegisteredBytesWithoutCopying) {
    EXPECT_EQ(registerEmbeddedFile("gray.png", kFirst, sizeof kFirst), 1);
    std::optional<EmbeddedStream> s = openEmbeddedFile("gray.png");
    ASSERT_TRUE(s);
    // The stream points at kFirst itself, not at a copy, so registered bytes must stay alive as
    // long as their entry.
    EXPECT_EQ(s->bytes, kFirst);
    EXPECT_EQ(s->size, sizeof kFirst);
}

TEST_F(EmbeddedFilesTest, SecondRegistrationOfANameReturnsZeroAndKeepsTheFirst) {
    ASSERT_EQ(registerEmbeddedFile("OldBody.png", kFirst, sizeof kFirst), 1);
    // A repeated name returns 0 and leaves the first entry untouched: 5 bytes at kFirst, not 3 at
    // kSecond.
    EXPECT_EQ(registerEmbeddedFile("OldBody.png", kSecond, sizeof kSecond), 0);
    std::optional<EmbeddedStream> s = openEmbeddedFile("OldBody.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bytes, kFirst);
    EXPECT_EQ(s->size, sizeof kFirst);
    // Other names are still free.
    EXPECT_EQ(registerEmbeddedFile("gray.png", kSecond, sizeof kSecond), 1);
    EXPECT_EQ(openEmbeddedFile("gray.png")->bytes, kSecond);
}

TEST_F(EmbeddedFilesTest, NamesMatchExactlyAndCaseSensitively) {
    ASSERT_EQ(registerEmbeddedFile("gray.png", kFirst, sizeof kFirst), 1);
    // Each candidate differs from "gray.png" by case, surrounding whitespace, a missing or added
    // character, or a path prefix.
    for (const char* other : {"Gray.png", "GRAY.PNG", "gray.PNG", "gray.png ", " gray.png", "gray",
                              "gray.pn", "gray.png\n", "", "./gray.png"}) {
        EXPECT_FALSE(openEmbeddedFile(other)) << "'" << other << "'";
    }
    // A name differing only in case is a different entry, so it can be registered too.
    EXPECT_EQ(registerEmbeddedFile("Gray.png", kSecond, sizeof kSecond), 1);
    EXPECT_EQ(openEmbeddedFile("Gray.png")->bytes, kSecond);
    EXPECT_EQ(openEmbeddedFile("gray.png")->bytes, kFirst);
}

TEST_F(EmbeddedFilesTest, UnknownNameGivesNoStream) {
    EXPECT_FALSE(openEmbeddedFile("gray.png"));
    registerEmbeddedFile("gray.png", kFirst, sizeof kFirst);
    // Clearing removes the entry, so the name opens as unknown again.
    clearEmbeddedFiles();
    EXPECT_FALSE(openEmbeddedFile("gray.png"));
}

TEST_F(EmbeddedFilesTest, AnEmptyEntryOpensAsAnEmptyStream) {
    // A size of 0 is still a registration: the name opens to a present stream whose size is 0.
    ASSERT_EQ(registerEmbeddedFile("empty.png", kFirst, 0), 1);
    std::optional<EmbeddedStream> s = openEmbeddedFile("empty.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size, 0u);
}

}  // namespace
}  // namespace plod
