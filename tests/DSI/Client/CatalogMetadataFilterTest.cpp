// Catalog metadata filters over rows written into their own buffers: identifier, ordinary,
// pattern, table-type list and is-null-or-empty filters in wide and narrow form, the 16-bit and
// integer-set filters, NULL rows after a matching row (the bytes stay behind), clones, search
// pattern detection and the trace lines.

#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IMetadataFilterFactory.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "common/RecordingLogger.h"
#include "CatalogFilterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
// Selects the factory method in StringFilterTest::Make, and with it how m_extra of a StringCase is
// read.
enum Kind
{
    IDENTIFIER,
    ORDINARY,
    PATTERN,
    VALUE_LIST,
    NULL_OR_EMPTY
};

// Keeps a NULL argument apart from an empty one, which the filters treat differently: a NULL
// ordinary value passes every row tried, an empty one only the empty row.
talvo_wstring Wide(const char* in_text)
{
    return (nullptr == in_text) ? talvo_wstring() : talvo_wstring(in_text);
}

// One step of a row sequence. The order within a sequence matters, since a NULL row is meant to
// find the bytes of the row before it.
struct RowCheck
{
    RowValue m_value;
    bool m_passes;
};

struct StringCase
{
    const char* m_name;
    Kind m_kind;
    const char* m_filterValue; // nullptr: NULL
    const char* m_extra;       // identifier quote, or escape string for patterns
    std::vector<RowCheck> m_rows;
};

class StringFilterTest : public CatalogFilterTest
{
protected:
    // Builds the filter for one case in wide or narrow form. The value list and null-or-empty
    // kinds use other column tags than the three name filters.
    AutoPtr<DSIMetadataFilter> Make(const StringCase& in_case, bool in_isWide)
    {
        IMetadataFilterFactory& factory = *m_connection.GetMetadataFilterFactory();
        const talvo_wstring value = Wide(in_case.m_filterValue);
        const talvo_wstring extra = Wide(in_case.m_extra);
        const talvo_wstring none;
        switch (in_case.m_kind)
        {
            // With the quote string set, the text between the quotes is the name and what lies
            // outside is dropped: x" My Tab "y matches " my tab " but not "My Tab". Without a pair
            // of quotes only trailing blanks and tabs go, so leading blanks still count. Case is
            // ignored.
            case IDENTIFIER:
                return factory.CreateIdentifierFilter(value, none, extra, DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, in_isWide);
            // Compared exactly: "Orders" passes neither "orders" nor "Orders " with a trailing
            // blank.
            case ORDINARY:
                return factory.CreateOrdinaryFilter(value, none, extra, DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, in_isWide);
            // Here extra goes second, as the escape string; in the other kinds that use it, it
            // goes third, as the identifier quote. With a backslash as escape, a\_b passes "a_b"
            // but not "axb", while a_b passes "axb". A lone % also passes NULL, yet %_ does not.
            case PATTERN:
                return factory.CreatePatternValueFilter(value, extra, none, DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, in_isWide);
            // The value is split at commas, blanks around an entry and its quotes are dropped, and
            // case is ignored: TABLE, 'VIEW' ,SYSTEM TABLE, gives three entries, the trailing
            // comma adding none. A bare % passes everything, but with a blank in front it is an
            // entry that matches only the text %.
            case VALUE_LIST:
                return factory.CreateValueListFilter(value, none, extra, DSI_MT_TABLES, DSI_TABLE_TYPE_COLUMN_TAG, in_isWide);
            // Takes no filter value, so m_filterValue and m_extra are unused. A single blank is
            // not empty and fails.
            case NULL_OR_EMPTY:
                return factory.CreateIsNullOrEmptyFilter(&m_connection, DSI_MT_TABLES, DSI_CATALOG_NAME_COLUMN_TAG, in_isWide);
        }
        // Reached only by a Kind that has no case above. The tests dereference the result
        // unchecked, so a new Kind needs its own case.
        return AutoPtr<DSIMetadataFilter>();
    }
};

// Rows are checked in order; a NULL row after a passing row finds that row's bytes still in the
// buffer, which must not make it pass a restriction.
TEST_F(StringFilterTest, RowsPassAsTheArgumentKindSays)
{
    // The literals are C++ escaped, so "a\\_b" is the four characters a\_b. Most restricting cases
    // put NULL_ROW right after a passing row; moving it elsewhere would lose the check that
    // leftover bytes are ignored. For the list kind, NULL and empty are opposites: a NULL list
    // passes "TABLE" and NULL, an empty list passes none of its rows.
    const std::vector<StringCase> cases = {
        {"identifier in quotes keeps inner blanks and ignores case", IDENTIFIER, "x\" My Tab \"y", "\"",
         {{Text(" my tab "), true}, {NULL_ROW, false}, {Text("My Tab"), false}, {Text("x\" My Tab \"y"), false}}},
        {"unquoted identifier loses trailing blanks only", IDENTIFIER, "  Orders \t ", "\"",
         {{Text("  ORDERS"), true}, {Text("Orders"), false}, {Text("  Orders \t "), false}}},
        {"identifier without quote string", IDENTIFIER, "\"Orders\" ", "",
         {{Text("\"orders\""), true}, {Text("Orders"), false}}},
        {"one quote is no pair", IDENTIFIER, "\"Orders", "\"", {{Text("\"ORDERS"), true}, {Text("Orders"), false}}},
        {"NULL identifier", IDENTIFIER, nullptr, "\"", {{Text("any"), true}, {NULL_ROW, true}}},
        {"ordinary value compares bytes", ORDINARY, "Orders", "\"",
         {{Text("Orders"), true}, {NULL_ROW, false}, {Text("orders"), false}, {Text("Orders "), false}}},
        {"empty ordinary value", ORDINARY, "", "", {{Text(""), true}, {NULL_ROW, false}, {Text(" "), false}}},
        {"NULL ordinary value", ORDINARY, nullptr, "", {{Text("any"), true}, {NULL_ROW, true}}},
        {"pattern", PATTERN, "ord%", "\\",
         {{Text("orders"), true}, {NULL_ROW, false}, {Text("ord"), true}, {Text("x_ord"), false}}},
        {"escaped underscore", PATTERN, "a\\_b", "\\", {{Text("a_b"), true}, {Text("axb"), false}}},
        {"underscore is one character", PATTERN, "a_b", "\\", {{Text("axb"), true}, {Text("ab"), false}}},
        {"NULL pattern", PATTERN, nullptr, "\\", {{Text("any"), true}, {NULL_ROW, true}}},
        {"percent alone", PATTERN, "%", "\\", {{Text("any"), true}, {NULL_ROW, true}, {Text(""), true}}},
        {"percent and more", PATTERN, "%_", "\\", {{Text("a"), true}, {NULL_ROW, false}, {Text(""), false}}},
        {"table types with quotes, blanks and a trailing comma", VALUE_LIST, "TABLE, 'VIEW' ,SYSTEM TABLE,", "\"",
         {{Text("table"), true}, {NULL_ROW, false}, {Text("view"), true}, {Text("SYSTEM TABLE"), true},
          {Text("'VIEW'"), false}, {Text("ALIAS"), false}}},
        {"identifier quotes in the list", VALUE_LIST, "\"VIEW\",TABLE", "\"",
         {{Text("VIEW"), true}, {Text("table"), true}, {Text("\"VIEW\""), false}}},
        {"all table types", VALUE_LIST, "%", "\"", {{Text("TABLE"), true}, {NULL_ROW, true}}},
        {"blank before percent names one type", VALUE_LIST, " %", "\"", {{Text("%"), true}, {Text("TABLE"), false}}},
        {"empty list", VALUE_LIST, "", "\"", {{Text(""), false}, {Text("TABLE"), false}, {NULL_ROW, false}}},
        {"blank list", VALUE_LIST, "   ", "\"", {{Text(""), false}, {Text("TABLE"), false}}},
        {"NULL list", VALUE_LIST, nullptr, "\"", {{Text("TABLE"), true}, {NULL_ROW, true}}},
        {"null or empty", NULL_OR_EMPTY, nullptr, nullptr,
         {{Text("cat"), false}, {NULL_ROW, true}, {Text(""), true}, {Text(" "), false}}},
    };
    for (const bool isWide : {true, false})
    {
        for (const StringCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_name) + (isWide ? " (wide)" : " (narrow)"));
            AutoPtr<DSIMetadataFilter> filter = Make(c, isWide);
            // Cloned before any row is written, so the clone has to carry the filter value itself
            // and cannot lean on what the original's buffer holds.
            AutoPtr<DSIMetadataFilter> clone = filter->Clone();
            for (DSIMetadataFilter* f : {filter.Get(), clone.Get()})
            {
                // WriteText takes its encoding from this metadata, so a filter of the wrong width
                // would still get matching bytes and could pass every row check. This line is what
                // proves that both forms are really run.
                ASSERT_EQ(isWide, f->GetSqlData()->GetMetadata()->IsWideCharacterType());
                for (size_t i = 0; i < c.m_rows.size(); ++i)
                {
                    WriteText(*f, c.m_rows[i].m_value);
                    EXPECT_EQ(c.m_rows[i].m_passes, f->Filter())
                        << "row " << i << " " << (c.m_rows[i].m_value.m_isNull ? "NULL" : c.m_rows[i].m_value.m_text)
                        << (f == clone.Get() ? " (clone)" : "");
                }
            }
            EXPECT_NE(filter->GetSqlData(), clone->GetSqlData()) << "a clone has its own buffer";
            EXPECT_EQ(filter->GetTag(), clone->GetTag());
        }
    }
}

// The filter is constructed directly, so that the exception comes from its constructor. The first
// two lists must throw, while the third must build. An empty string is no error either: in the
// table above it builds a filter that passes none of the rows tried.
TEST_F(StringFilterTest, ListWithoutEntriesIsRefused)
{
    for (const char* list : {",", " , ", "TABLE,,"})
    {
        SCOPED_TRACE(list);
        try
        {
            VLMetadataFilter filter(&m_connection, list, "\"", DSI_TABLE_TYPE_COLUMN_TAG, true);
            // Wrapped in std::string to compare the characters; == on two const char pointers
            // would compare addresses.
            if (std::string(list) == "TABLE,,")
            {
                // "TABLE," after the trailing comma goes: an empty second entry, not a missing one.
                WriteText(filter, Text(""));
                EXPECT_TRUE(filter.Filter());
                // Skips the ADD_FAILURE below, which is meant only for lists whose constructor
                // should have thrown.
                continue;
            }
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("InvalidFilterVal", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
            EXPECT_EQ(DSI_ERROR, e.GetComponentId());
        }
    }
}

TEST_F(StringFilterTest, SearchPatternDetection)
{
    // The two kinds of NULL matter here: a NULL pattern has no search pattern, and a NULL or empty
    // escape makes the backslash an ordinary character.
    struct Case
    {
        const char* m_pattern;
        const char* m_escape;
        bool m_hasSearchPattern;
    } const cases[] = {
        {nullptr, "\\", false}, {"orders", "\\", false}, {"", "\\", false},   {"a_b", "\\", true},
        {"a%", "\\", true},     {"a\\\\b", "\\", true}, {"a\\b", "", false}, {"a\\b", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pattern ? c.m_pattern : "<NULL>") + " escape " + (c.m_escape ? c.m_escape : "<NULL>"));
        PVMetadataFilter filter(&m_connection, Wide(c.m_pattern), Wide(c.m_escape), DSI_TABLE_NAME_COLUMN_TAG, true);
        EXPECT_EQ(c.m_hasSearchPattern, filter.HasSearchPattern());
    }
    // The collation refuses an escape before an ordinary character when the filter is built.
    EXPECT_THROW(PVMetadataFilter(&m_connection, "a\\b", "\\", DSI_TABLE_NAME_COLUMN_TAG, true), ErrorException);
}

// The column tag picks the comparison. With the scope tag and value 1, rows 1 and 2 and also NULL
// pass and 0 fails; with the data type tag and value 4, only 4 passes, and NULL fails even though
// the bytes of 4 are still in the buffer.
TEST_F(CatalogFilterTest, SmallIntegerFilters)
{
    struct Check
    {
        bool m_isNull;
        talvo_int16 m_value;
        bool m_passes;
    };
    struct Case
    {
        const char* m_name;
        DSIOutputMetadataColumnTag m_tag;
        talvo_int16 m_filterValue;
        std::vector<Check> m_rows;
    } const cases[] = {
        {"scope is at least", DSI_SCOPE_COLUMN_TAG, 1,
         {{false, 0, false}, {false, 1, true}, {false, 2, true}, {true, 0, true}}},
        {"data type equals", DSI_DATA_TYPE_COLUMN_TAG, 4,
         {{false, 4, true}, {true, 0, false}, {false, 5, false}, {false, -4, false}}},
        {"negative data type", DSI_DATA_TYPE_COLUMN_TAG, -9, {{false, -9, true}, {false, 9, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<DSIMetadataFilter> filter =
            m_connection.GetMetadataFilterFactory()->CreateSmallIntFilter(DSI_MT_SPECIAL_COLUMNS, c.m_tag, c.m_filterValue);
        AutoPtr<DSIMetadataFilter> clone = filter->Clone();
        for (DSIMetadataFilter* f : {filter.Get(), clone.Get()})
        {
            // The cast is unchecked and relies on the factory and Clone both yielding a
            // SmallIntMetadataFilter.
            EXPECT_EQ(c.m_filterValue, static_cast<SmallIntMetadataFilter*>(f)->GetInt16FilterValue());
            for (size_t i = 0; i < c.m_rows.size(); ++i)
            {
                WriteInteger<talvo_int16>(*f, c.m_rows[i].m_isNull, c.m_rows[i].m_value);
                EXPECT_EQ(c.m_rows[i].m_passes, f->Filter()) << "row " << i;
            }
        }
    }
}

// An empty set means no restriction, so even NULL passes; once there are members, NULL fails. The
// value 2000000000 does not fit in 16 bits, so it shows that the full 32-bit value is compared.
TEST_F(CatalogFilterTest, IntegerSetFilters)
{
    struct Check
    {
        bool m_isNull;
        talvo_int32 m_value;
        bool m_passes;
    };
    struct Case
    {
        const char* m_name;
        std::vector<talvo_int32> m_set;
        const char* m_text;
        std::vector<Check> m_rows;
    } const cases[] = {
        {"empty set passes everything", {}, "", {{true, 0, true}, {false, 7, true}}},
        {"members only, never NULL", {4, -9, 2000000000}, "4,-9,2000000000",
         {{false, 4, true}, {true, 0, false}, {false, -9, true}, {false, 5, false}, {false, 2000000000, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<DSIMetadataFilter> filter =
            m_connection.GetMetadataFilterFactory()->CreateIntegerSetFilter(DSI_MT_UDTS, DSI_UDT_DATA_TYPE_COLUMN_TAG, c.m_set);
        AutoPtr<DSIMetadataFilter> clone = filter->Clone();
        for (DSIMetadataFilter* f : {filter.Get(), clone.Get()})
        {
            talvo_wstring text;
            static_cast<IntegerSetMetadataFilter*>(f)->GetStringFilterValue(text);
            // Separates an empty text from a NULL one: the empty set has to yield the former.
            EXPECT_FALSE(text.IsNull());
            // The members are listed in the order given, 4 before -9, so sorting them inside the
            // filter would break this.
            EXPECT_EQ(c.m_text, text.GetAsAnsiString(ENC_UTF8));
            for (size_t i = 0; i < c.m_rows.size(); ++i)
            {
                WriteInteger<talvo_int32>(*f, c.m_rows[i].m_isNull, c.m_rows[i].m_value);
                EXPECT_EQ(c.m_rows[i].m_passes, f->Filter()) << "row " << i;
            }
        }
    }
}

// Pins the exact text of each filter's trace line, including the class name in it, so rewording a
// message means changing the line here too.
TEST_F(CatalogFilterTest, TraceLines)
{
    IMetadataFilterFactory& factory = *m_connection.GetMetadataFilterFactory();
    const talvo_wstring none;
    struct Case
    {
        AutoPtr<DSIMetadataFilter> m_filter;
        std::string m_line;
    };
    std::vector<Case> cases;
    // The quotes are gone from the logged name. The ß takes two bytes in UTF-8, so logging in
    // another encoding would change the line.
    cases.push_back({factory.CreateIdentifierFilter("\"Straße\"", none, "\"", DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, true),
                     "TRACE Talvo::DSI::IDMetadataFilter::LogFilter: Filter string (in UTF-8) is Straße"});
    cases.push_back({factory.CreateIdentifierFilter(none, none, "\"", DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, true),
                     "TRACE Talvo::DSI::IDMetadataFilter::LogFilter: Filter string (in UTF-8) is <NULL>"});
    // A narrow filter, logged in the same UTF-8 form as the wide ones.
    cases.push_back({factory.CreateOrdinaryFilter("Orders", none, none, DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, false),
                     "TRACE Talvo::DSI::OAMetadataFilter::LogFilter: Filter string (in UTF-8) is Orders"});
    cases.push_back({factory.CreatePatternValueFilter("o%", "\\", none, DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, true),
                     "TRACE Talvo::DSI::PVMetadataFilter::LogFilter: Filter string (in UTF-8) is o%"});
    // The line shows the parsed entries joined by a comma and a blank, not the argument as passed:
    // blanks, single quotes and the trailing comma are gone.
    cases.push_back({factory.CreateValueListFilter(" TABLE ,'VIEW',", none, "\"", DSI_MT_TABLES, DSI_TABLE_TYPE_COLUMN_TAG, true),
                     "TRACE Talvo::DSI::VLMetadataFilter::LogFilter: Filter strings are (in UTF-8): TABLE, VIEW"});
    cases.push_back({factory.CreateSmallIntFilter(DSI_MT_TYPE_INFO, DSI_DATA_TYPE_COLUMN_TAG, -9),
                     "TRACE Talvo::DSI::SmallIntMetadataFilter::LogFilter: Filter value is -9"});
    cases.push_back({factory.CreateIntegerSetFilter(DSI_MT_UDTS, DSI_UDT_DATA_TYPE_COLUMN_TAG, {1, 2}),
                     "TRACE Talvo::DSI::IntegerListMetadataFilter::LogFilter: Filter value is 1,2"});
    // There is no value to show, so the line only marks that the method was entered.
    cases.push_back({factory.CreateIsNullOrEmptyFilter(&m_connection, DSI_MT_TABLES, DSI_CATALOG_NAME_COLUMN_TAG, true),
                     "TRACE Talvo::DSI::IsNullOrEmptyMetadataFilter::LogFilter: +++++ enter +++++"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_line);
        RecordingLogger trace(LOG_TRACE);
        c.m_filter->LogFilter(&trace);
        // Has to be an ASSERT, since the next line indexes the first record.
        ASSERT_EQ(1u, trace.GetRecords().size());
        EXPECT_EQ(c.m_line, trace.GetRecords()[0]);

        // At the DEBUG level the same call has to leave no record at all.
        RecordingLogger debug(LOG_DEBUG);
        c.m_filter->LogFilter(&debug);
        EXPECT_TRUE(debug.GetRecords().empty());
    }
}

// A log whose TRACE records fail.
class FailingTraceLogger : public RecordingLogger
{
public:
    // The level has to be TRACE: the filters write nothing at DEBUG, so a lower level would keep
    // LogTrace from being called and the test would pass without any failure to contain.
    FailingTraceLogger() : RecordingLogger(LOG_TRACE) {}
    void LogTrace(const char*, const char*, const char*, const char*, ...) override
    {
        throw ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, "TraceFailed", NO_ROW_NUMBER, NO_COLUMN_NUMBER);
    }
};

TEST_F(CatalogFilterTest, LoggingFailureDoesNotEscape)
{
    IMetadataFilterFactory& factory = *m_connection.GetMetadataFilterFactory();
    AutoPtr<DSIMetadataFilter> filter =
        factory.CreateOrdinaryFilter("Orders", talvo_wstring(), talvo_wstring(), DSI_MT_TABLES, DSI_TABLE_NAME_COLUMN_TAG, true);
    FailingTraceLogger log;
    // LogFilter has to catch the ErrorException thrown by LogTrace itself, so that a failing log
    // does not break the catalog call it describes.
    EXPECT_NO_THROW(filter->LogFilter(&log));
}

// A filter that keeps the root's Clone.
class BareFilter : public DSIMetadataFilter
{
public:
    // The overrides below exist only to make the class instantiable; Clone is left out on purpose,
    // so the call reaches DSIMetadataFilter::Clone.
    BareFilter() : DSIMetadataFilter(DSI_TABLE_NAME_COLUMN_TAG) {}
    bool Filter() const override { return true; }
    SqlData* GetSqlData() const override { return nullptr; }
    void LogFilter(ILogger*) const override {}
    void Accept(DSIMetadataRestrictionGenerator*) const override {}
};

// A plain TEST without the fixture, so neither a connection nor a started platform is set up here.
TEST(DSIMetadataFilterTest, RootCannotClone)
{
    BareFilter filter;
    try
    {
        filter.Clone();
        ADD_FAILURE() << "no error";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("InvalidOperation", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        // Guards the index below. Of the three parameters only the first, the name of the refusing
        // method, is compared.
        ASSERT_EQ(3u, e.GetMessageParams().size());
        EXPECT_EQ("DSIMetadataFilter::Clone", e.GetMessageParams()[0].GetText().GetAsAnsiString(ENC_UTF8));
    }
}
}
