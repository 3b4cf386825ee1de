// The version texts: a quoted product name, and a program without them.
#include <gtest/gtest.h>

#include "views/version/vq_ver.h"

namespace orv::views {
namespace {

// Returns the texts it was built with, so a test can choose which values are missing.
class FixedTexts : public VersionService {
public:
    explicit FixedTexts(VersionTexts t) : t_(std::move(t)) {}
    VersionTexts Texts() const override { return t_; }

private:
    VersionTexts t_;
};

TEST(VQVer, AQuotedNameLosesItsQuotesAndMissingValuesAnswerNothing) {
    const FixedTexts quoted(VersionTexts{"\"ORVANTE\" V831", std::nullopt, "(C) us"});
    const VQVer v(&quoted);
    std::string text;
    ASSERT_TRUE(v.ProductName(text));
    // Only the quotes go; the text after the closing one stays.
    EXPECT_EQ(text, "ORVANTE V831");
    EXPECT_FALSE(v.FileVersion(text));
    ASSERT_TRUE(v.LegalCopyright(text));
    EXPECT_EQ(text, "(C) us");

    const VQVer none(nullptr);
    // A null service is allowed, and a failed query must leave the caller's string as it was.
    text = "kept";
    EXPECT_FALSE(none.ProductName(text));
    EXPECT_FALSE(none.FileVersion(text));
    EXPECT_FALSE(none.LegalCopyright(text));
    EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace orv::views
