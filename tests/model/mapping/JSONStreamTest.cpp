// The streaming reader and writer must answer exactly as the tree-based path does
// (QJsonDocument plus JSONAdapter), for good input and for bad.
#include "TestModels.h"

#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/JSONStreamReader.h"
#include "model/mapping/JSONStreamWriter.h"
#include "model/mapping/ModelErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

namespace {

// What one path gives for a document, in a form that can be compared: the model or the error, and
// the number of elements dropped on the way.
struct Outcome {
    ModelObjectPtr model;
    platform::Error error;
    int dropped = 0;
};

Outcome throughTheTree(const QByteArray &bytes)
{
    Outcome o;
    JSONConversionScope scope;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Bytes that do not parse never reach JSONAdapter, so the error the streaming reader gives
        // for them is built by hand. The dropped count stays 0 on this way out.
        o.error = ModelErrors::missingDictionaryError("TestItem", "nothing");
        return o;
    }
    // A QJsonDocument that parsed holds an object or an array, so whatever is not an object can be
    // taken as an array; JSONAdapter then refuses it as a root.
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    o.model = JSONAdapter::modelOfClass(TestItem::staticModelClass(), root, &o.error);
    o.dropped = scope.droppedElements();
    return o;
}

Outcome throughTheStream(const QByteArray &bytes)
{
    Outcome o;
    JSONConversionScope scope;
    o.model = JSONStreamReader::modelOfClass(TestItem::staticModelClass(), bytes, &o.error);
    o.dropped = scope.droppedElements();
    // The tree helper does not put Qt's parse error into its result, so with this entry left in,
    // the errors for malformed documents would never compare equal.
    o.error.userInfo.remove(platform::Error::UnderlyingErrorKey); // the stream's parser detail
    return o;
}

} // namespace

TEST(JSONStreamReader, AnswersAsTheTreeDoes)
{
    // Counting the enclosing object, the two documents nest 1024 and 1025 levels deep, on either
    // side of the limit of 1024 in Qt's own parser. The brackets lie under an unknown key, so the
    // limit has to hold for skipped values too.
    const QByteArray deepOk = "{\"unknown\":" + QByteArray(1023, '[') + QByteArray(1023, ']') + "}";
    const QByteArray deepBad = "{\"unknown\":" + QByteArray(1024, '[') + QByteArray(1024, ']') + "}";
    // No results are listed because the tree's answer is the expectation; a new document can be
    // added without further changes. Besides well-formed input there are repeated keys, odd number
    // spellings, broken escapes, invalid UTF-8 and truncated text.
    const QByteArray documents[] = {
        "{}",
        " \r\n\t{ } \n",
        "\xEF\xBB\xBF{\"name\":\"bom\"}",
        R"({"name":"House","amount":12.5,"order":4,"active":true,"labels":["a","b"],
            "parts":[{"label":"roof","count":2},{"label":null}],"carried":{"x":[1,2.5,"y",null,true]},
            "outer":{"inner":"deep"},"unmapped":"ignored","unknown":[{"a":1}]})",
        R"({"name":null,"amount":null,"labels":null,"parts":null,"carried":null,"outer":null})",
        R"({"labels":[],"parts":[]})",
        R"({"name":"a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00\ud800\x","amount":-0,"order":1.9})",
        "{\"name\":\"raw\ttab \xC3\xA9 \xF0\x9F\x98\x80\"}",
        R"({"amount":1.,"order":"42abc","name":12.5,"active":0})",
        R"({"amount":.5e1,"carried":9223372036854775807})",
        R"({"amount":1E5,"carried":-12})",
        R"({"name":"first","name":"second"})",
        R"({"active":null,"active":true})",
        R"({"active":true,"active":null})",
        R"({"parts":[null,{"label":"kept"},5,{"count":null},"x",[]],"labels":["a",null,3,"b"]})",
        R"({"parts":{"a":{},"b":{}}})",
        R"({"parts":"x"})",
        R"({"parts":7})",
        R"({"parts":true})",
        R"({"active":"yes"})",
        R"({"order":[1]})",
        R"({"order":{}})",
        R"({"amount":[]})",
        R"({"labels":{"a":1}})",
        R"({"outer":5})",
        R"({"outer":{"x":1}})",
        "[1,{}]",
        "[]",
        "\"text\"",
        "12",
        "",
        "   ",
        "{",
        R"({"name":"x")",
        R"({"name":"x",})",
        R"({"parts":[{},]})",
        R"({"name":"x"} x)",
        R"({"amount":1e400})",
        R"({"amount":1e-400})",
        R"({"amount":0123})",
        R"({"amount":-})",
        R"({"amount":+1})",
        R"({"name":nul})",
        "{\"name\":\"\xFF\"}",
        "{\"name\":\"\xED\xA0\x80\"}",
        R"({"name":"\u12"})",
        R"({"name" "x"})",
        R"({name:"x"})",
        deepOk,
        deepBad,
    };
    for (const QByteArray &doc : documents) {
        const Outcome tree = throughTheTree(doc);
        const Outcome stream = throughTheStream(doc);
        // Asserted, since the comparison below dereferences the stream's model whenever the tree
        // has one. Messages show only the first 120 bytes, which keeps the deeply nested documents
        // readable.
        ASSERT_EQ(bool(tree.model), bool(stream.model)) << doc.left(120).toStdString();
        if (tree.model) {
            EXPECT_TRUE(tree.model->isEqual(*stream.model))
                << doc.left(120).toStdString() << "\n" << tree.model->description().toStdString() << "\n"
                << stream.model->description().toStdString();
            EXPECT_EQ(tree.dropped, stream.dropped) << doc.left(120).toStdString();
        } else {
            // For refused documents only the errors are compared; the dropped counts may differ
            // without failing the test.
            EXPECT_EQ(tree.error, stream.error) << doc.left(120).toStdString() << "\n"
                                                << tree.error.localizedDescription().toStdString() << " / "
                                                << stream.error.localizedDescription().toStdString();
        }
    }
}

TEST(JSONStreamReader, ParseErrorsNameWhereTheyAre)
{
    platform::Error error;
    EXPECT_FALSE(JSONStreamReader::modelOfClass<TestItem>(R"({"name":"x",})", &error));
    EXPECT_EQ(error.localizedDescription(), "Missing JSON dictionary");
    EXPECT_EQ(error.localizedFailureReason(),
              "TestItem could not be created because an invalid JSON dictionary was provided: nothing");
    // Offsets count from 0: the comma is byte 11 and the closing brace, where a further key was
    // due, is byte 12. The main error stays the general one, and the position is found only under
    // the underlying error.
    EXPECT_EQ(error.userInfo.value(platform::Error::UnderlyingErrorKey).toString(),
              "object is missing after a comma (at offset 12)");
}

TEST(JSONStreamWriter, WritesWhatTheTreeWrites)
{
    std::vector<TestItemPtr> models;
    // The first model keeps its defaults, which covers writing every absent value.
    models.push_back(std::make_shared<TestItem>());
    {
        auto m = std::make_shared<TestItem>();
        // Covers quotes, backslashes, control characters and text beyond ASCII. 0xD800 and 0xDC00
        // together form a valid pair, U+10000, while the 0xDFFF appended next stands alone: it has
        // no valid UTF-8 form and yet must read back equal.
        m->name = QStringLiteral("a\"b\\c/\b\f\n\r\t\x01\x1f\x7f é 😀 ") + QChar(0xD800) + QChar(0xDC00).unicode();
        m->name->append(QChar(0xDFFF));
        m->amount = 0.1;
        m->order = -7;
        m->active = true;
        m->labels.set({"x", "", "ü"});
        auto part = std::make_shared<TestPart>();
        part->label = QStringLiteral("roof");
        // The same part stands twice around a null element, so the writers must agree on how a
        // null element appears in the list.
        m->parts.set({part, nullptr, part});
        m->carried = QJsonObject{{"b", 1}, {"a", QJsonArray{1.5, "x", QJsonValue()}}};
        m->nested = QStringLiteral("deep");
        m->unmapped = QStringLiteral("never written");
        models.push_back(m);
    }
    // Includes the smallest positive double, 5e-324, the largest finite one, and
    // 0.30000000000000004, which would turn into 0.3 if too few digits were written.
    for (const double d : {1e21, 5e-324, -1234567.25, 2024.0, 0.30000000000000004, 1.7976931348623157e308}) {
        auto m = std::make_shared<TestItem>();
        m->amount = d;
        m->carried = QJsonValue(d);
        m->labels.set({});
        models.push_back(m);
    }
    for (const TestItemPtr &m : models) {
        const QByteArray bytes = JSONStreamWriter::toJson(*m);
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        ASSERT_EQ(parseError.error, QJsonParseError::NoError) << bytes.toStdString();
        // The bytes are parsed by Qt and compared as a tree, so a number may be spelled
        // differently as long as its value is the same.
        EXPECT_EQ(doc.object(), JSONAdapter::JSONDictionaryFromModel(*m)) << bytes.toStdString();
        // Holds for the text with a line feed in it as well, which must be escaped, and means that
        // the output is not broken into lines.
        EXPECT_FALSE(bytes.contains('\n'));
        // And it reads back to an equal model (the missing element aside).
        const auto back = JSONStreamReader::modelOfClass<TestItem>(bytes);
        ASSERT_TRUE(back);
        // Reading drops the null element, and the unmapped text was never written, so both are
        // removed from the model before comparing. This changes the model itself and must stay
        // after both writers have run.
        m->parts.items.removeAll(nullptr);
        m->unmapped.reset();
        EXPECT_TRUE(back->isEqual(*m)) << bytes.toStdString();
    }
}

TEST(JSONStreamWriter, NotesNumbersThatAreNotFinite)
{
    TestItem item;
    item.carried = QJsonValue(std::numeric_limits<double>::infinity());
    JSONConversionScope scope;
    const QByteArray bytes = JSONStreamWriter::toJson(item);
    // The writer still returns a whole document with null in place of the number, so the scope is
    // where a caller learns that a value was lost.
    EXPECT_EQ(scope.writeError(), "The value of \"carried\" in TestItem is not a finite number.");
    EXPECT_TRUE(bytes.contains("\"carried\":null"));
}

namespace {

// A class whose title may be dropped when it is of the wrong kind, and whose amount is an
// ordinary number.
class Tolerant : public ModelObject {
    QUILL_MODEL_CLASS(Tolerant)

public:
    std::optional<QString> title;
    std::optional<double> amount;
    qint32 rank = 0;
};

const ModelClass &Tolerant::staticModelClass()
{
    // droppingUnreadableValue() applies to "title", the property before it; "amount" and "rank"
    // keep the ordinary strict behaviour.
    static const ModelClass cls = ModelClassBuilder<Tolerant>("Tolerant")
                                      .text("title", "title", &Tolerant::title)
                                      .droppingUnreadableValue()
                                      .number("amount", "amount", &Tolerant::amount)
                                      .int32("rank", "rank", &Tolerant::rank)
                                      .build();
    return cls;
}

} // namespace

// A property marked to drop what it cannot take loses only its value, counted as a dropped
// element; a number given as text is read and counted as a repair. Both paths agree.
TEST(JSONStreamReader, DroppedValuesAndNumbersFromTextAreCounted)
{
    struct Case {
        const char *json;
        bool converts;
        int dropped;
        int repaired;
    };
    // In the second case the title is dropped and "lots" counts as a repair although it holds no
    // number. In the third, "12.5" and "3" make two repairs.
    const Case cases[] = {
        {R"({"title":["a"],"amount":1})", true, 1, 0},
        {R"({"title":{"a":1},"amount":"lots"})", true, 1, 1},
        {R"({"title":"kept","amount":"12.5","rank":"3"})", true, 0, 2},
        {R"({"title":"kept","amount":[1]})", false, 0, 0}, // an ordinary number still fails
    };
    for (const Case &c : cases) {
        for (const bool stream : {true, false}) {
            // A new scope for each run keeps the counts of the two readers apart; a shared one
            // would add them up.
            JSONConversionScope scope;
            platform::Error error;
            const QByteArray bytes(c.json);
            const ModelObjectPtr model =
                stream ? JSONStreamReader::modelOfClass(Tolerant::staticModelClass(), bytes, &error)
                       : JSONAdapter::modelOfClass(Tolerant::staticModelClass(),
                                                   QJsonDocument::fromJson(bytes).object(), &error);
            EXPECT_EQ(bool(model), c.converts) << c.json << " stream " << stream;
            // After a failed conversion there is no model to look at, and the counts given for
            // such a case are not compared.
            if (!model)
                continue;
            EXPECT_EQ(scope.droppedElements(), c.dropped) << c.json << " stream " << stream;
            EXPECT_EQ(scope.repairedValues(), c.repaired) << c.json << " stream " << stream;
            const auto &tolerant = static_cast<const Tolerant &>(*model);
            // The title is the only property here that may be dropped, so it is present exactly
            // when the dropped count is 0.
            EXPECT_EQ(tolerant.title.has_value(), c.dropped == 0) << c.json;
        }
    }
}

// Integers beyond the precision of a double in a carried value come back digit for digit.
TEST(JSONStreamReader, CarriedIntegersKeepEveryDigit)
{
    // The first number is 2^53 + 1; as a double it would become 9007199254740992. The check is
    // made on the written bytes, because comparing through doubles would hide that loss.
    for (const char *number : {"9007199254740993", "-9223372036854775807", "123456789012345678"}) {
        const QByteArray bytes = QByteArray("{\"carried\":") + number + "}";
        const auto item = JSONStreamReader::modelOfClass<TestItem>(bytes);
        ASSERT_TRUE(item);
        EXPECT_TRUE(JSONStreamWriter::toJson(*item).contains(QByteArray("\"carried\":") + number))
            << JSONStreamWriter::toJson(*item).constData();
        // The same number inside an array, since values nested in a carried value must keep their
        // digits as well.
        const auto nested = JSONStreamReader::modelOfClass<TestItem>(QByteArray("{\"carried\":[") + number + "]}");
        ASSERT_TRUE(nested);
        EXPECT_TRUE(JSONStreamWriter::toJson(*nested).contains(QByteArray("\"carried\":[") + number + "]")) << number;
    }
}
