// The zip layer and the XML parsing shared by the package readers: caps checked before
// inflating, lying headers, and DTDs that must expand nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZipFixture.h"
#include "word/formats/Readers.h"
#include "word/formats/XmlSupport.h"
#include "word/formats/ZipArchive.h"

namespace {

using word::ReadFailure;
using word::ZipArchive;
using testing_support::makeZip;

// Rewrites the uncompressed size of entry `name` in both its local header and the directory.
void setDeclaredSize(std::string& zip, const std::string& name, uint32_t size) {
    auto patch = [&](std::string_view signature, size_t sizeOffset, size_t nameOffset) {
        for (size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1)) {
            if (zip.compare(at + nameOffset, name.size(), name) != 0) continue;
            for (int i = 0; i < 4; ++i)
                zip[at + sizeOffset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    };
    patch(std::string_view("PK\x03\x04", 4), 22, 30);
    patch(std::string_view("PK\x01\x02", 4), 24, 46);
}

std::optional<ZipArchive> openZip(const std::string& bytes) {
    ZipArchive::Opened opened = ZipArchive::open(bytes);
    EXPECT_TRUE(opened.ok()) << opened.detail;
    return std::move(opened.value);
}

TEST(ZipArchive, ReadsPartsWithinTheCap) {
    const std::string zip = makeZip({{"a.xml", std::string(1 << 20, 'a')}, {"Dir/B.xml", "b"}});
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    word::Outcome<std::string> part = archive->read("a.xml", 2 << 20);
    ASSERT_TRUE(part.ok()) << part.detail;
    EXPECT_EQ(part.value.size(), size_t{1} << 20);
    EXPECT_EQ(archive->read("a.xml", 64 << 10).failure, ReadFailure::TooLarge);
    EXPECT_EQ(archive->read("missing.xml").failure, ReadFailure::NotThisFormat);
    EXPECT_FALSE(archive->contains("dir/b.xml"));
    EXPECT_EQ(archive->storedName("dir/b.xml"), "Dir/B.xml");
}

TEST(ZipArchive, HeaderClaimingAHugeSizeIsRefusedBeforeInflating) {
    // The data inflates to 10 bytes; only the header speaks of 3 GiB. Refusing it as too
    // large (not as damaged) shows the size was judged before any buffer or read.
    std::string zip = makeZip({{"part.xml", "0123456789"}});
    setDeclaredSize(zip, "part.xml", 3u << 30);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->read("part.xml").failure, ReadFailure::TooLarge);
}

TEST(ZipArchive, ReadingStopsAtTheDeclaredSize) {
    std::string zip = makeZip({{"bomb.xml", std::string(4 << 20, 'z')}});
    setDeclaredSize(zip, "bomb.xml", 100);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    word::Outcome<std::string> part = archive->read("bomb.xml");
    EXPECT_EQ(part.failure, ReadFailure::Malformed) << part.detail;
    EXPECT_TRUE(part.value.empty());
}

TEST(ZipArchive, DamagedDataIsMalformed) {
    std::string zip = makeZip({{"part.xml", std::string(5000, 'x') + "tail"}});
    const size_t data = zip.find("part.xml") + 8;  // compressed bytes follow the local name
    zip[data + 2] = static_cast<char>(zip[data + 2] ^ 0x55);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->read("part.xml").failure, ReadFailure::Malformed);
}

TEST(ZipArchive, ZipBombInADocumentIsTooLarge) {
    // 8 MiB of one repeated paragraph deflates to a few KiB; the cap is lowered to 1 MiB so the
    // test stays fast while taking the same path as the real 512 MiB cap.
    std::string body;
    while (body.size() < (8u << 20)) body += "<w:p><w:r><w:t>bomb</w:t></w:r></w:p>";
    const std::string docx = testing_support::makeDocx(body);
    ASSERT_LT(docx.size(), 200u << 10);
    word::ReadResult result = word::readDocx(docx, 1u << 20);
    EXPECT_EQ(result.failure, ReadFailure::TooLarge) << result.detail;
    EXPECT_TRUE(word::readDocx(docx, 16u << 20).story);
}

TEST(XmlSupport, DoctypeExpandsNothing) {
    std::string xml =
        R"(<!DOCTYPE r [<!ENTITY a "AAAAAAAAAA"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
        R"(<!ENTITY ext SYSTEM "file:///etc/passwd">]><r>&b;&ext;&amp;&#x416;</r>)";
    pugi::xml_document doc;
    word::ReadStatus status = word::parseXml(xml, doc, {});
    ASSERT_TRUE(status.ok()) << status.detail;
    EXPECT_STREQ(doc.document_element().child_value(), "&b;&ext;&\xD0\x96");

    std::string again = R"(<!DOCTYPE r [<!ENTITY a "x">]><r>&a;</r>)";
    pugi::xml_document refused;
    EXPECT_EQ(word::parseXml(again, refused, {.forbidDoctype = true}).failure,
              ReadFailure::Malformed);
}

TEST(XmlSupport, MarkupIsCountedUpToTheLimitExactly) {
    // Every '<' and '=' counts, in text too: "<r>" and "</r>" are two, the rest is '=' signs.
    for (size_t shift : {0, 3, 7}) {
        std::string atLimit = std::string(shift, 'x') + "<r>" +
                              std::string(word::kMaxXmlMarkup - 2, '=') + "</r>";
        std::string overLimit = atLimit;
        overLimit.insert(shift + 3, "=");
        pugi::xml_document first;
        pugi::xml_document second;
        EXPECT_NE(word::parseXml(atLimit, first, {}).failure, ReadFailure::TooLarge) << shift;
        EXPECT_EQ(word::parseXml(overLimit, second, {}).failure, ReadFailure::TooLarge) << shift;
    }
}

TEST(XmlSupport, HostileNestingIsRefusedWithoutRecursion) {
    std::string elements;
    for (int i = 0; i < 200000; ++i) elements += "<a>";
    pugi::xml_document doc;
    EXPECT_EQ(word::parseXml(elements, doc, {}).failure, ReadFailure::Malformed);

    std::string dtd = "<!DOCTYPE r [";
    for (int i = 0; i < 100000; ++i) dtd += "<!";
    dtd += "]><r/>";
    pugi::xml_document other;
    EXPECT_FALSE(word::parseXml(dtd, other, {}).ok());
}

}  // namespace
