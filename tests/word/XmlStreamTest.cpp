// The streaming XML reader: the events it gives for a part, the same whether the part arrives
// whole or a byte at a time, and the same refusals as the tree parser.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "word/formats/XmlStream.h"
#include "word/formats/XmlSupport.h"

namespace {

using word::ReadFailure;
using word::XmlStream;

int classify(std::string_view uri) { return uri == "urn:a" ? 1 : uri == "urn:b" ? 2 : 0; }

// Gives at most `piece` bytes a call, so every token is cut at every place somewhere.
class PieceSource : public word::ByteSource {
  public:
    PieceSource(std::string_view bytes, size_t piece) : m_rest(bytes), m_piece(piece) {}
    word::Outcome<size_t> read(char* into, size_t room) override {
        const size_t n = std::min({room, m_piece, m_rest.size()});
        std::copy_n(m_rest.data(), n, into);
        m_rest.remove_prefix(n);
        return word::Outcome<size_t>::of(n);
    }

  private:
    std::string_view m_rest;
    size_t m_piece;
};

// The events as one line: "<ns:local" for a start (with attribute "id" as [id]), ">" for an
// end, the text in quotes, and "!" with the failure at the end.
std::string trace(std::string_view xml, size_t piece) {
    PieceSource source(xml, piece);
    XmlStream stream(source, classify);
    std::string out;
    for (;;) {
        switch (stream.next()) {
            case XmlStream::Event::Start: {
                out += "<" + std::to_string(stream.name().ns) + ":" +
                       std::string(stream.name().local);
                const std::string_view id = stream.attribute("id");
                if (!id.empty()) out += "[" + std::string(id) + "]";
                break;
            }
            case XmlStream::Event::End:
                out += ">";
                break;
            case XmlStream::Event::Text:
                out += "'" + std::string(stream.text()) + "'";
                break;
            case XmlStream::Event::Finished:
                return out;
            case XmlStream::Event::Failed:
                return out + "!" + std::to_string(static_cast<int>(stream.status().failure));
        }
    }
}

struct StreamCase {
    const char* name;
    std::string xml;
    std::string events;
};

const std::string kMalformed = "!" + std::to_string(static_cast<int>(ReadFailure::Malformed));

const StreamCase kCases[] = {
    {"Namespaces", R"(<a:r xmlns:a="urn:a"><b:x xmlns:b="urn:b"/><a:y xmlns:a="urn:b"/><z/></a:r>)",
     "<1:r<2:x><2:y><0:z>>"},
    {"References", "<r>&lt;&amp;&gt;&quot;&apos;&#x416;&#1046;&#x1F600;</r>",
     "<0:r'<&>\"'\xD0\x96\xD0\x96\xF0\x9F\x98\x80'>"},
    {"UnknownReferencesStayLiteral", "<r>&nbsp;&#;&#x;&#12a;&amp</r>", "<0:r'&nbsp;&#;&#x;&#12a;&amp'>"},
    {"ReferenceToZeroEndsTheText", "<r>ab&#0;cd</r>", "<0:r'ab'>"},
    {"LineEnds", "<r>a\r\nb\rc\nd</r>", "<0:r'a\nb\nc\nd'>"},
    {"AttributeWhiteSpace", "<r id=\"a\tb\r\nc&#x41;\"/>", "<0:r[a b cA]>"},
    {"AttributeWithPrefixAndSingleQuotes", "<r p:id='x>y'/>", "<0:r[x>y]>"},
    {"BlankTextOnlyAsSoleContent", "<r> <a> </a> <b> <c/></b><d>  x </d></r>",
     "<0:r<0:a' '><0:b<0:c>><0:d'  x '>>"},
    {"CdataCommentsInstructions",
     "<?xml version=\"1.0\"?><!-- c --><r><?pi x?><![CDATA[<&a\r\n]]><!--x--></r>",
     "<0:r'<&a\n'>"},
    {"OnlyTheFirstRootIsReported", "x<r>t</r> y <s>u</s><t/>", "<0:r't'>"},
    {"ByteOrderMark", "\xEF\xBB\xBF<r/>", "<0:r>"},
    {"NulEndsThePart", std::string("<r/>\0<s", 7), "<0:r>"},
    {"Utf16", std::string("\xFF\xFE<\0r\0>\0\x16\x04<\0/\0r\0>\0", 18), "<0:r'\xD0\x96'>"},
    {"Latin1", "<?xml version=\"1.0\" encoding='ISO-8859-1'?><r>\xE9</r>", "<0:r'\xC3\xA9'>"},
    // The declaration is read whole however the part arrives.
    {"Latin1AfterALongDeclaration",
     "<?xml version=\"1.0\"" + std::string(100, ' ') + "encoding=\"latin1\"?><r>\xE9</r>",
     "<0:r'\xC3\xA9'>"},
    {"Doctype", "<!DOCTYPE r [<!ENTITY a \"x\">]><r>&a;</r>", kMalformed},
    {"Mismatch", "<r><a></b></r>", "<0:r<0:a" + kMalformed},
    {"Unclosed", "<r><a>", "<0:r<0:a" + kMalformed},
    {"NoRoot", "<?xml version=\"1.0\"?> ", kMalformed},
    {"BadName", "<r><a&b/></r>", "<0:r" + kMalformed},
    {"AttributeWithoutQuotes", "<r id=x/>", kMalformed},
    {"AttributesRunTogether", "<r a=\"1\"b=\"2\"/>", kMalformed},
    {"CutInsideATag", "<r><a id=\"x", "<0:r" + kMalformed},
};

class XmlStreamEvents : public ::testing::TestWithParam<StreamCase> {};

TEST_P(XmlStreamEvents, AreTheSameInEveryPieceSize) {
    const StreamCase& c = GetParam();
    EXPECT_EQ(trace(c.xml, size_t{1} << 20), c.events);
    for (size_t piece : {1, 2, 3, 7}) EXPECT_EQ(trace(c.xml, piece), c.events) << piece;
}

INSTANTIATE_TEST_SUITE_P(Parts, XmlStreamEvents, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(XmlStream, NestingLimitIsTheTreeParsers) {
    // The deepest element the tree takes, with text in it, and one level more.
    const int deepest = word::kMaxNesting - 1;
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) xml += "<a>";
        xml += "t";
        for (int i = 0; i < depth; ++i) xml += "</a>";
        return xml;
    };
    for (int depth : {deepest, deepest + 1}) {
        std::string forTree = nested(depth);
        pugi::xml_document doc;
        const bool treeTakesIt = word::parseXml(forTree, doc, {}).ok();
        const std::string events = trace(nested(depth), 4096);
        EXPECT_EQ(events.find('!') == std::string::npos, treeTakesIt) << depth;
    }
}

TEST(XmlStream, LongTokensGrowThePieceTheyNeed) {
    // One text and one attribute value each larger than the stream's first piece.
    const std::string big(300000, 'x');
    const std::string xml = "<r id=\"" + big + "\">" + big + "</r>";
    EXPECT_EQ(trace(xml, 4096), "<0:r[" + big + "]'" + big + "'>");
}

}  // namespace
