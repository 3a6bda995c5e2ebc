// The zip layer and the XML parsing shared by the package readers: caps checked before
// inflating, lying headers, and DTDs that must expand nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include "ZipFixture.h"
#include "word/formats/Readers.h"
#include "word/formats/XmlSupport.h"
#include "word/formats/ZipArchive.h"

namespace {

using word::ReadFailure;
using word::ZipArchive;
using testing_support::makeZip;

// Rewrites a 4-byte field of entry `name` in both its local header and the directory.
void setField(std::string& zip, const std::string& name, size_t localOffset, size_t dirOffset,
              uint32_t value) {
    // Scans every occurrence of the signature. An entry matches when `name` sits at nameOffset,
    // the fixed header length after which the file name begins: 30 for a local header and 46 for a
    // directory header. The value is written little-endian, so 0x12345678 becomes the bytes 78 56
    // 34 12.
    auto patch = [&](std::string_view signature, size_t fieldOffset, size_t nameOffset) {
        for (size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 1)) {
            // Only name.size() bytes are compared, so any stored name that begins with `name` is
            // patched as well.
            if (zip.compare(at + nameOffset, name.size(), name) != 0) continue;
            for (int i = 0; i < 4; ++i)
                zip[at + fieldOffset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    // Both copies must agree, because either header could be the one the archive trusts; patching
    // only one would test a mismatch instead of a lie.
    patch(std::string_view("PK\x03\x04", 4), localOffset, 30);
    patch(std::string_view("PK\x01\x02", 4), dirOffset, 46);
}

// The uncompressed size, as both headers declare it.
void setDeclaredSize(std::string& zip, const std::string& name, uint32_t size) {
    // In the zip format, offset 22 of the local header and offset 24 of the directory header hold
    // the uncompressed size.
    setField(zip, name, 22, 24, size);
}

void setChecksum(std::string& zip, const std::string& name, uint32_t crc) {
    // Offsets 14 and 16 hold the CRC-32 in the local and directory headers.
    setField(zip, name, 14, 16, crc);
}

// EXPECT rather than ASSERT lets a failed open be recorded while still returning, here as an empty
// optional; every caller then stops on ASSERT_TRUE(archive).
std::optional<ZipArchive> openZip(const std::string& bytes) {
    ZipArchive::Opened opened = ZipArchive::open(bytes);
    EXPECT_TRUE(opened.ok()) << opened.detail;
    return std::move(opened.value);
}

TEST(ZipArchive, ReadsPartsWithinTheCap) {
    // The 1 MiB part fits the 2 MiB cap but not the 64 KiB one. The second entry shows that lookup
    // is exact in contains() but storedName() finds the entry regardless of case.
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
    // 3u << 30 is 3221225472, which still fits the 32-bit header field.
    setDeclaredSize(zip, "part.xml", 3u << 30);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->read("part.xml").failure, ReadFailure::TooLarge);
}

TEST(ZipArchive, ReadingStopsAtTheDeclaredSize) {
    std::string zip = makeZip({{"bomb.xml", std::string(4 << 20, 'z')}});
    // The data really inflate to 4 MiB. Expecting Malformed with an empty value, and not a 4 MiB
    // string, checks that inflating stops at the 100 declared bytes.
    setDeclaredSize(zip, "bomb.xml", 100);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    word::Outcome<std::string> part = archive->read("bomb.xml");
    EXPECT_EQ(part.failure, ReadFailure::Malformed) << part.detail;
    EXPECT_TRUE(part.value.empty());
}

TEST(ZipArchive, DamagedDataIsMalformed) {
    std::string zip = makeZip({{"part.xml", std::string(5000, 'x') + "tail"}});
    // The local header is 30 bytes and is followed here by the 8-byte name and no extra field, so
    // find() plus 8 lands on the first compressed byte.
    const size_t data = zip.find("part.xml") + 8;  // compressed bytes follow the local name
    zip[data + 2] = static_cast<char>(zip[data + 2] ^ 0x55);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->read("part.xml").failure, ReadFailure::Malformed);
}

// Deflated and stored parts are inflated by the archive itself, others by libzip; whole or a
// piece at a time, every kind of damage must be found.
enum class Way { Read, StreamInPieces, StreamByteByByte };

// `method` is the libzip compression id the package is built with. `damage` edits the zip bytes
// before they are opened. `readable` says whether the part must come back equal to kPart or must
// fail as Malformed.
struct DamageCase {
    const char* name;
    zip_int32_t method;
    std::function<void(std::string& zip)> damage;
    bool readable;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The part is filled until it is at least 300000 bytes, mixing ASCII with two-byte Cyrillic. That
// makes it far larger than readWay's 7000-byte buffer, so streaming takes many reads.
const std::string kPart = [] {
    std::string part;
    for (int i = 0; part.size() < 300000; ++i) part += "<w:t>слово " + std::to_string(i) + "</w:t>";
    return part;
}();

// Read uses the archive's default cap. The two stream ways pull until a read returns 0 bytes,
// asking for 7000 bytes or 1 byte at a time, and pass on the first failure unchanged.
word::Outcome<std::string> readWay(const ZipArchive& archive, Way way) {
    if (way == Way::Read) return archive.read("part.xml");
    auto stream = archive.stream("part.xml");
    if (!stream.ok()) return word::Outcome<std::string>::fail(std::move(stream));
    word::Outcome<std::string> read;
    char piece[7000];
    const size_t room = way == Way::StreamInPieces ? sizeof piece : 1;
    for (;;) {
        word::Outcome<size_t> got = stream.value->read(piece, room);
        if (!got.ok()) return word::Outcome<std::string>::fail(std::move(got));
        if (got.value == 0) return read;
        read.value.append(piece, got.value);
    }
}

class ZipDamage : public testing::TestWithParam<std::tuple<DamageCase, Way>> {};

TEST_P(ZipDamage, IsFoundWhicheverWayThePartIsInflated) {
    const auto& [c, way] = GetParam();
    // The bzip2 cases depend on the libzip build, so they are skipped where that method cannot be
    // both compressed and decompressed.
    if (!zip_compression_method_supported(c.method, 1)) GTEST_SKIP() << "libzip without it";
    std::string zip = makeZip({{"part.xml", kPart}}, c.method);
    c.damage(zip);
    auto archive = openZip(zip);
    ASSERT_TRUE(archive);
    word::Outcome<std::string> part = readWay(*archive, way);
    if (c.readable) {
        ASSERT_TRUE(part.ok()) << part.detail;
        EXPECT_EQ(part.value, kPart);
    } else {
        EXPECT_EQ(part.failure, ReadFailure::Malformed) << part.detail;
    }
}

const auto kUnchanged = [](std::string&) {};
const auto kWrongChecksum = [](std::string& zip) { setChecksum(zip, "part.xml", 0x12345678); };
// 1000 is far below kPart's size, so the data run past what the headers promise.
const auto kDeclaredShorter = [](std::string& zip) { setDeclaredSize(zip, "part.xml", 1000); };
const auto kDeclaredLonger = [](std::string& zip) {
    // Ten bytes more than the data hold, so the data end early.
    setDeclaredSize(zip, "part.xml", static_cast<uint32_t>(kPart.size() + 10));
};
const auto kBitsFlipped = [](std::string& zip) {
    const size_t data = zip.find("part.xml") + 8;  // the data follow the local name
    // Flips ten compressed bytes, at data+40, +77, and so on up to +373, each step being 37.
    for (size_t at = data + 40; at < data + 400; at += 37) zip[at] = static_cast<char>(zip[at] ^ 0x55);
};

// Gives names such as "StoredWrongChecksumStreamByteByByte". The kWays order must follow the enum
// Way.
std::string caseName(const testing::TestParamInfo<std::tuple<DamageCase, Way>>& info) {
    static const char* const kWays[] = {"Read", "StreamInPieces", "StreamByteByByte"};
    return std::string(std::get<0>(info.param).name) +
           kWays[static_cast<int>(std::get<1>(info.param))];
}

// Eleven damage cases times three ways gives 33 tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipDamage,
    testing::Combine(
        testing::Values(
            DamageCase{"Deflated", ZIP_CM_DEFLATE, kUnchanged, true},
            DamageCase{"Stored", ZIP_CM_STORE, kUnchanged, true},
            DamageCase{"Bzip2", ZIP_CM_BZIP2, kUnchanged, true},
            DamageCase{"WrongChecksum", ZIP_CM_DEFLATE, kWrongChecksum, false},
            DamageCase{"StoredWrongChecksum", ZIP_CM_STORE, kWrongChecksum, false},
            DamageCase{"Bzip2WrongChecksum", ZIP_CM_BZIP2, kWrongChecksum, false},
            DamageCase{"DataLongerThanDeclared", ZIP_CM_DEFLATE, kDeclaredShorter, false},
            DamageCase{"StoredDataLongerThanDeclared", ZIP_CM_STORE, kDeclaredShorter, false},
            DamageCase{"DataShorterThanDeclared", ZIP_CM_DEFLATE, kDeclaredLonger, false},
            DamageCase{"StoredDataShorterThanDeclared", ZIP_CM_STORE, kDeclaredLonger, false},
            DamageCase{"BitsFlipped", ZIP_CM_DEFLATE, kBitsFlipped, false}),
        testing::Values(Way::Read, Way::StreamInPieces, Way::StreamByteByByte)),
    caseName);

TEST(ZipArchive, ZipBombInADocumentIsTooLarge) {
    // 8 MiB of one repeated paragraph deflates to a few KiB; the cap is lowered to 1 MiB so the
    // test stays fast while taking the same path as the real 512 MiB cap.
    std::string body;
    while (body.size() < (8u << 20)) body += "<w:p><w:r><w:t>bomb</w:t></w:r></w:p>";
    // The tiny repeated paragraph compresses so well that the package stays under 200 KiB while
    // its main part is 8 MiB.
    const std::string docx = testing_support::makeDocx(body);
    ASSERT_LT(docx.size(), 200u << 10);
    word::ReadResult result = word::readDocx(docx, 1u << 20);
    EXPECT_EQ(result.failure, ReadFailure::TooLarge) << result.detail;
    // With a 16 MiB cap the same package reads, so the 1 MiB refusal is due only to the cap.
    EXPECT_TRUE(word::readDocx(docx, 16u << 20).story);
}

TEST(XmlSupport, DoctypeExpandsNothing) {
    std::string xml =
        R"(<!DOCTYPE r [<!ENTITY a "AAAAAAAAAA"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
        R"(<!ENTITY ext SYSTEM "file:///etc/passwd">]><r>&b;&ext;&amp;&#x416;</r>)";
    pugi::xml_document doc;
    // The DTD is accepted, yet &b; and &ext; stay literal text. Only the predefined &amp; and the
    // character reference &#x416; are resolved.
    word::ReadStatus status = word::parseXml(xml, doc, {});
    ASSERT_TRUE(status.ok()) << status.detail;
    EXPECT_STREQ(doc.document_element().child_value(), "&b;&ext;&\xD0\x96");

    std::string again = R"(<!DOCTYPE r [<!ENTITY a "x">]><r>&a;</r>)";
    pugi::xml_document refused;
    // With forbidDoctype set, even a harmless DOCTYPE is refused as Malformed.
    EXPECT_EQ(word::parseXml(again, refused, {.forbidDoctype = true}).failure,
              ReadFailure::Malformed);
}

TEST(XmlSupport, MarkupIsCountedUpToTheLimitExactly) {
    // Every '<' and '=' counts, in text too: "<r>" and "</r>" are two, the rest is '=' signs.
    for (size_t shift : {0, 3, 7}) {
        // Counted markup is the two '<' of the tags plus kMaxXmlMarkup - 2 '=' signs, exactly the
        // limit. With shift 3, for example, the leading "xxx" is plain text and adds nothing to
        // the count.
        std::string atLimit = std::string(shift, 'x') + "<r>" +
                              std::string(word::kMaxXmlMarkup - 2, '=') + "</r>";
        std::string overLimit = atLimit;
        // Inserting right after "<r>" adds one '=' to the text, making the count the limit plus
        // one.
        overLimit.insert(shift + 3, "=");
        pugi::xml_document first;
        pugi::xml_document second;
        EXPECT_NE(word::parseXml(atLimit, first, {}).failure, ReadFailure::TooLarge) << shift;
        EXPECT_EQ(word::parseXml(overLimit, second, {}).failure, ReadFailure::TooLarge) << shift;
    }
}

TEST(XmlSupport, HostileNestingIsRefusedWithoutRecursion) {
    std::string elements;
    // 200000 unclosed openings: the parse must end as Malformed, without a stack overflow.
    for (int i = 0; i < 200000; ++i) elements += "<a>";
    pugi::xml_document doc;
    EXPECT_EQ(word::parseXml(elements, doc, {}).failure, ReadFailure::Malformed);

    std::string dtd = "<!DOCTYPE r [";
    // 100000 "<!" openers inside the internal subset: only failure is required, not a particular
    // kind of failure.
    for (int i = 0; i < 100000; ++i) dtd += "<!";
    dtd += "]><r/>";
    pugi::xml_document other;
    EXPECT_FALSE(word::parseXml(dtd, other, {}).ok());
}

}  // namespace
