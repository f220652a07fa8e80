/*
 * Turns a tree of algebra nodes into XML text by draining a stack of pending work: a popped node
 * is visited, the visit appends the open start of its element, and GenerateAfterAttributes closes
 * that start and pushes the children. A visit hands over what must stand before the children
 * through m_leadingElement and m_leadingText, which Generate resets before the next visit. LogTree
 * runs this for a TRACE log and turns a driver exception into a warning. Enumeration values become
 * words through constant arrays indexed by the value, with NameAt guarding the bounds. The output
 * pointer and the leading parts are members, so one object cannot write two dumps at once.
 */
#include "SQLizer/FenroAETreeXmlGenerator.h"

#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstdint>
#include <iterator>

using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // By node kind; null where the kind has no name.
    constexpr const char* TAG_NAMES[] = {
        "AND", "BETWEENPREDICATE", "BOOLEANTRUE", "COMPARISON", "EXISTSPREDICATE", "INPREDICATE",
        "LIKEPREDICATE", "NOT", "NULLPREDICATE", "OR", "QUANTIFIEDCOMPARISON", "AGGREGATE", nullptr, nullptr,
        "CROSSJOIN", "DISTINCT", nullptr, "EXCEPT", "INTERSECT", "JOIN", nullptr, nullptr, "PROCEDURE", "PROJECT",
        "SELECT", "SUBQUERY", "TABLE", "TABLECONSTRUCTOR", "TOP", "UNION", nullptr, nullptr, "ADD", "AGGR_FN",
        nullptr, nullptr, "COLUMN", "COUNTSTAR", nullptr, nullptr, "DEFAULT", "DIVIDE", "INTERVAL_LITERAL",
        "LITERAL", "MULTIPLY", nullptr, "NEGATE", "NULL", "PARAMETER", "PROXY_COLUMN", "RENAME", "SCALARFN",
        "SEARCHEDCASE", "SEARCHEDWHENCLAUSE", "SIMPLECASE", "SIMPLEWHENCLAUSE", "SUBQUERY", "SUBTRACT",
        "VALUELIST", nullptr, nullptr, "SORT", "SETCLAUSE", "SETCLAUSELIST", "TOPNSORT", nullptr, nullptr,
        nullptr, "ALTERTABLE", "CREATEINDEX", "CREATETABLE", nullptr, "CREATEVIEW", "DROPINDEX", "DROPTABLE",
        "DROPVIEW", "GRANT", "INSERT", "INSERTDEFAULTS", nullptr, nullptr, "PROCEDURECALL", "QUERY", "REVOKE",
        "SEARCHEDDELETE", "SEARCHEDUPDATE", nullptr, "SETCATALOG", "SETSCHEMA", "LITERALLIST"};

    // Indexed by the numeric value of the literal kind, so the order of the entries is part of the
    // meaning: 4 gives DATE, while 6 and 7 are null and come out as UNKNOWN through NameAt.
    constexpr const char* LITERAL_TYPE_NAMES[] = {
        "APPROXNUM", "BINARY", "CHARSTR", "DATATYPE", "DATE", "DECIMAL", nullptr, nullptr, "TIME", "TIMESTAMP",
        "UNSIGNED INTEGER", "INTERVAL YEAR", "INTERVAL YEAR MONTH", "INTERVAL MONTH", "INTERVAL DAY",
        "INTERVAL DAY HOUR", "INTERVAL DAY MINUTE", "INTERVAL DAY SECOND", "INTERVAL HOUR", "INTERVAL HOUR MINUTE",
        "INTERVAL HOUR SECOND", "INTERVAL MINUTE", "INTERVAL MINUTE SECOND", "INTERVAL SECOND"};

    // By scalar function id, up to the custom function's 76; null where the id has no name.
    constexpr const char* SCALAR_FN_NAMES[] = {
        nullptr, nullptr, "CONCAT", "INSERT", "LCASE", "LEFT", "LENGTH", "LOCATE2", "LOCATE3", "LTRIM", nullptr,
        "REPLACE", "RIGHT", "RTRIM", nullptr, "SPACE", "SUBSTRING3", "SUBSTRING2", "UCASE", "CURDATE", "CURTIME",
        "CURRENT_DATE", "CURRENT_TIME", nullptr, "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP1", "DAYNAME",
        "DAYOFMONTH", "DAYOFWEEK", "DAYOFYEAR", nullptr, "HOUR", "MINUTE", "MONTH", "MONTHNAME", "NOW", "QUARTER",
        "SECOND", "TIMESTAMPADD", "TIMESTAMPDIFF", "WEEK", "WEEK_ISO", "YEAR", "ABS", "ACOS", "ASIN", "ATAN",
        "ATAN2", "CEILING", "COS", "COT", "DEGREES", "EXP", "FLOOR", "LOG", "LOG10", "MOD", "PI", "POWER",
        "RADIANS", "RAND0", "RAND1", "ROUND", "SIGN", "SIN", "SQRT", "TAN", "TRUNCATE", "DATABASE", "IFNULL",
        "NULL", "USER", "CONVERT", nullptr, nullptr, nullptr, "CUSTOM"};

    // The assertions compare lengths only. A node kind added to the enumeration stops the build
    // until a slot is added, but two enumerators that swap places still compile and then print
    // each other's names, so a slot has to go in at the position of its enumerator.
    static_assert(AE_NT_COUNT == std::size(TAG_NAMES), "a tag slot per node kind");
    // A NULL literal's own kind equals the table length, one past the last slot, so its type is
    // written as UNKNOWN.
    static_assert(PS_LITERAL_NULL == std::size(LITERAL_TYPE_NAMES), "a name slot per literal kind below NULL");
    static_assert(77 == std::size(SCALAR_FN_NAMES), "a name slot per scalar function id up to the custom one");

    constexpr const char* UNKNOWN = "UNKNOWN";

    /// The name at in_index, or UNKNOWN past the table or where it has none.
    template <size_t N>
    const char* NameAt(const char* const (&in_names)[N], long long in_index)
    {
        // The index is taken as a signed 64-bit number, so that values of different enumerations
        // and plain integers share one check, and a negative one is caught before the array is
        // read. With the four join types, 3 gives FULL OUTER and 4 gives UNKNOWN.
        return ((0 <= in_index) && (in_index < static_cast<long long>(N)) && (nullptr != in_names[in_index]))
                   ? in_names[in_index]
                   : UNKNOWN;
    }

    std::string AppText(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
    }

    const char* BooleanText(bool in_value)
    {
        return in_value ? "TRUE" : "FALSE";
    }
}

// The visits append through m_out without a null test, so none may be called before Generate has
// set it.
FenroAETreeXmlGenerator::FenroAETreeXmlGenerator() : m_out(nullptr), m_leadingElement(nullptr)
{
}

void FenroAETreeXmlGenerator::Generate(AENode* in_root, std::string* out_xml)
{
    // The pointer stays set after the return and is good only as long as the caller's string
    // lives; the next Generate replaces it.
    m_out = out_xml;
    m_out->clear();
    // A null root is no error: the string has just been cleared and stays empty.
    if (nullptr == in_root)
    {
        return;
    }
    // For a node A with children B and C, A is popped and its start written, then the end tag of
    // A, C and B are pushed in that order. B and C are popped and written next, and the end tag of
    // A comes last.
    std::vector<Work> work{{in_root, false}};
    while (!work.empty())
    {
        // Copied, not referenced: pop_back ends the life of the stack's element, and
        // GenerateAfterAttributes pushes onto the same vector.
        const Work item = work.back();
        work.pop_back();
        if (item.m_isEndTag)
        {
            *m_out += "</";
            *m_out += GenerateTagName(item.m_node->GetNodeType());
            *m_out += ">";
            continue;
        }
        // Both must be cleared before the visit. If TOP's row count were still set when its own
        // element is visited, that element would queue itself again and the loop would not end.
        m_leadingElement = nullptr;
        m_leadingText.clear();
        // The visit has to run before GenerateAfterAttributes, which closes the start tag the
        // visit leaves open and reads the leading parts it may have set.
        item.m_node->AcceptVisitor(*this);
        GenerateAfterAttributes(item.m_node, work);
    }
}

void FenroAETreeXmlGenerator::LogTree(Support::ILogger* in_logger, AENode* in_root)
{
    // Log lines carry these names and not the C++ namespace and class, so a search through a log
    // has to use them.
    static const char* const NAMESPACE = "Talvo::Gravlin";
    static const char* const CLASS = "GVDataEngine";
    static const char* const FUNCTION = "LogAETreeXML";
    if ((nullptr == in_logger) || (in_logger->GetLogLevel() < Support::LOG_TRACE))
    {
        return;
    }
    std::string xml;
    // ErrorException and what derives from it end here, and the partial text is dropped with the
    // local string. Other types, std::bad_alloc for one, go on to the caller.
    try
    {
        Generate(in_root, &xml);
    }
    catch (const Support::ErrorException& e)
    {
        // A diagnostic aid: its failure must not fail the statement.
        in_logger->LogWarning(NAMESPACE, CLASS, FUNCTION, "AE Tree dump failed: %s", e.what());
        return;
    }
    // The dump is passed as an argument and not as the format, so a percent sign in it, as in a
    // LIKE pattern, is not read as a conversion. GenerateEscapedString cuts values at a NUL, so
    // c_str() shows the text to its end.
    in_logger->LogTrace(NAMESPACE, CLASS, FUNCTION, "AE Tree dump: %s", xml.c_str());
}

void FenroAETreeXmlGenerator::VisitComparison(AEComparison* in_node)
{
    // StartElement has to come first in a visit, because the attribute calls append to whatever
    // the output ends with.
    StartElement(in_node);
    AddAttribute("comparisonOperator", GenerateComparisonOperator(in_node->GetComparisonOp()));
}

void FenroAETreeXmlGenerator::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    static const char* const QUANTIFIERS[] = {"ALL", "ANY"};
    StartElement(in_node);
    AddAttribute("comparisonOperator", GenerateComparisonOperator(in_node->GetComparisonOp()));
    AddAttribute("quantifierType", NameAt(QUANTIFIERS, in_node->GetQuantifierType()));
}

void FenroAETreeXmlGenerator::VisitExcept(AEExcept* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isAllOptPresent", in_node->IsAllOptPresent());
}

void FenroAETreeXmlGenerator::VisitIntersect(AEIntersect* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isAllOptPresent", in_node->IsAllOptPresent());
}

void FenroAETreeXmlGenerator::VisitUnion(AEUnion* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isAllOptPresent", in_node->IsAllOptPresent());
}

void FenroAETreeXmlGenerator::VisitJoin(AEJoin* in_node)
{
    static const char* const JOIN_TYPES[] = {"INNER", "LEFT OUTER", "RIGHT OUTER", "FULL OUTER"};
    StartElement(in_node);
    AddAttribute("joinType", NameAt(JOIN_TYPES, in_node->GetJoinType()));
}

void FenroAETreeXmlGenerator::VisitSubQuery(AESubQuery* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isCorrelated", in_node->IsCorrelated());
    talvo_wstring correlationName;
    in_node->GetTableName(correlationName);
    // The attribute is left out altogether for a subquery without a name, so its absence and an
    // empty value are not confused.
    if (!AppText(correlationName).empty())
    {
        AddTextAttribute("correlationName", correlationName);
    }
}

void FenroAETreeXmlGenerator::VisitTable(AETable* in_node)
{
    StartElement(in_node);
    // The names come from the result set behind the node, so the table's real name is shown even
    // where the node answers with a correlation name. For a table T used as a, tableName is T and
    // correlationName is a.
    Support::SharedPtr<DSIExtResultSet> table = in_node->GetTable();
    talvo_wstring name;
    table->GetCatalogName(name);
    AddTextAttribute("catalogName", name);
    table->GetSchemaName(name);
    AddTextAttribute("schemaName", name);
    table->GetTableName(name);
    AddTextAttribute("tableName", name);
    // Under a correlation name the node reports neither catalog nor schema.
    talvo_wstring catalog;
    talvo_wstring schema;
    in_node->GetCatalogName(catalog);
    in_node->GetSchemaName(schema);
    // Both must be empty: a node that reports a schema but no catalog counts as having no
    // correlation name.
    const bool hasCorrelationName = AppText(catalog).empty() && AppText(schema).empty();
    AddBooleanAttribute("hasCorrelationName", hasCorrelationName);
    if (hasCorrelationName)
    {
        in_node->GetTableName(name);
        AddTextAttribute("correlationName", name);
    }
}

// The row-count expression may be null; GenerateAfterAttributes then queues no element for it.
void FenroAETreeXmlGenerator::VisitTop(AETop* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isPercent", in_node->IsPercent());
    // The row count is no child; its element comes first inside TOP.
    m_leadingElement = in_node->GetTopValueExpr();
}

void FenroAETreeXmlGenerator::VisitTopNSort(AETopNSort* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isPercent", in_node->IsPercent());
    AddAttribute("columnCount", std::to_string(in_node->GetColumnCount()));
}

void FenroAETreeXmlGenerator::VisitSort(AESort* in_node)
{
    StartElement(in_node);
    // Kept aside because the start tag is still open at this point. The text is inserted without
    // escaping, which holds as long as it is made of numbers and fixed words. The enclosing
    // SortSpecs pair is there even without specifications, so SORT does not take the self-closing
    // form.
    m_leadingText = "<SortSpecs>";
    for (const SESortSpec& spec : in_node->GetSortSpecs())
    {
        m_leadingText += "<SortSpec columnNumber=\"" + std::to_string(spec.m_column) + "\" sortDirection=\"" +
                         (spec.m_isAscending ? "Ascending" : "Descending") + "\"/>";
    }
    m_leadingText += "</SortSpecs>";
}

void FenroAETreeXmlGenerator::VisitAggrFunction(AEAggrFunction* in_node)
{
    // Ids 5 and 6 have no name here and ids from 8 on lie past the end, so these functions are
    // shown as UNKNOWN.
    static const char* const FUNCTIONS[] = {"AVG", "COUNT", "COUNT STAR", "MAX", "MIN", nullptr, nullptr, "SUM"};
    static const char* const QUANTIFIERS[] = {"ALL", "DISTINCT"};
    StartElement(in_node);
    AddAttribute("function", NameAt(FUNCTIONS, in_node->GetFunctionID()));
    AddAttribute("setQuantifier", NameAt(QUANTIFIERS, in_node->GetSetQuantifier()));
}

void FenroAETreeXmlGenerator::VisitColumn(AEColumn* in_node)
{
    StartElement(in_node);
    talvo_wstring catalog;
    talvo_wstring schema;
    talvo_wstring table;
    AENamedRelationalExpr* relation = in_node->GetNamedRelationalExpr();
    if (nullptr != relation)
    {
        // A correlation name shows as the table's name.
        relation->GetCatalogName(catalog);
        relation->GetSchemaName(schema);
        relation->GetTableName(table);
    }
    else
    {
        // A column tied to no relation is shown with the names it carries itself.
        in_node->GetCatalogName(catalog);
        in_node->GetSchemaName(schema);
        in_node->GetTableName(table);
    }
    AddTextAttribute("catalogName", catalog);
    AddTextAttribute("schemaName", schema);
    AddTextAttribute("tableName", table);
    talvo_wstring column;
    in_node->GetName(column);
    AddTextAttribute("columnName", column);
}

void FenroAETreeXmlGenerator::VisitLiteral(AELiteral* in_node)
{
    StartElement(in_node);
    AddAttribute("literalType", GenerateLiteralType(in_node->GetLiteralType()));
    AddTextAttribute("value", in_node->GetLiteralValue());
}

void FenroAETreeXmlGenerator::VisitLiteralList(AELiteralList* in_node)
{
    // The count only: a list of many thousand literals would fill the trace.
    StartElement(in_node);
    AddAttribute("literalCount", std::to_string(in_node->GetCount()));
}

void FenroAETreeXmlGenerator::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    StartElement(in_node);
    AddAttribute("literalType", GenerateLiteralType(in_node->GetLiteralType()));
    AddTextAttribute("value", in_node->GetLiteralValue());
    AddAttribute("leadingFieldPrecision", std::to_string(in_node->GetMetadata()->GetColumnSize()));
}

void FenroAETreeXmlGenerator::VisitParameter(AEParameter* in_node)
{
    StartElement(in_node);
    AddAttribute("index", std::to_string(in_node->GetIndex()));
    AddBooleanAttribute("useDefaultValue", in_node->UseDefaultValue());
}

void FenroAETreeXmlGenerator::VisitProxyColumn(AEProxyColumn* in_node)
{
    StartElement(in_node);
    // The identity of what the proxy stands for: the referenced value, or the column where there
    // is none. It is written in the form of the id attribute, so that a reader can look for the
    // matching element, and it bypasses AddAttribute because its value already brings its own
    // quotes, which would be escaped.
    const void* reference = in_node->GetRefVal();
    if (nullptr == reference)
    {
        reference = in_node->GetColumn();
    }
    *m_out += " ref=" + GenerateIDAttributeValue(reference);
}

void FenroAETreeXmlGenerator::VisitRename(AERename* in_node)
{
    StartElement(in_node);
    talvo_wstring alias;
    in_node->GetName(alias);
    AddTextAttribute("columnAlias", alias);
}

void FenroAETreeXmlGenerator::VisitScalarFn(AEScalarFn* in_node)
{
    // A cast comes here too, under its own kind's tag.
    StartElement(in_node);
    // Both the id's name and the function's own name are written, so a function whose id shows as
    // UNKNOWN can still be recognised.
    AddAttribute("scalarFnID", NameAt(SCALAR_FN_NAMES, in_node->GetScalarFnID()));
    AddTextAttribute("scalarFnName", in_node->GetScalarFnName());
}

void FenroAETreeXmlGenerator::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    StartElement(in_node);
    AddBooleanAttribute("isCorrelated", in_node->IsCorrelated());
}

void FenroAETreeXmlGenerator::DefaultVisit(AENode* in_node)
{
    StartElement(in_node);
}

const char* FenroAETreeXmlGenerator::GenerateTagName(AENodeType in_type)
{
    // A tag does not identify a kind by itself: SUBQUERY stands for two kinds, and the kinds
    // without a name share UNKNOWN.
    return NameAt(TAG_NAMES, in_type);
}

std::string FenroAETreeXmlGenerator::GenerateIDAttributeValue(const void* in_identity)
{
    // Ids can be compared within one dump. An address may be used again once a tree is freed, so
    // equal ids in two dumps need not mean the same node.
    return "\"" + std::to_string(reinterpret_cast<std::uintptr_t>(in_identity)) + "\"";
}

const char* FenroAETreeXmlGenerator::GenerateComparisonOperator(SEComparisonType in_type)
{
    static const char* const OPERATORS[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
    return NameAt(OPERATORS, in_type);
}

const char* FenroAETreeXmlGenerator::GenerateLiteralType(PSLiteralType in_type)
{
    return NameAt(LITERAL_TYPE_NAMES, in_type);
}

std::string FenroAETreeXmlGenerator::GenerateEscapedString(const std::string& in_text)
{
    std::string escaped;
    escaped.reserve(in_text.size());
    // A single pass over the input, so the ampersand of an entity just added is not escaped again.
    // The three characters a<b come out as six.
    for (const char c : in_text)
    {
        switch (c)
        {
            // The rest of the text is dropped at the first NUL, which also keeps NULs out of the
            // string that LogTree logs through c_str().
            case '\0':
                return escaped;
            case '"':
                escaped += "&quot;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The tag is left without its closing bracket so that attributes can follow;
// GenerateAfterAttributes supplies it.
void FenroAETreeXmlGenerator::StartElement(AENode* in_node)
{
    *m_out += "<";
    *m_out += GenerateTagName(in_node->GetNodeType());
    *m_out += " id=" + GenerateIDAttributeValue(in_node);
}

// The value is escaped here, so callers pass it raw; escaping it beforehand would do it twice. The
// name is written as it is and must be a valid XML name.
void FenroAETreeXmlGenerator::AddAttribute(const char* in_name, const std::string& in_value)
{
    *m_out += " ";
    *m_out += in_name;
    *m_out += "=\"" + GenerateEscapedString(in_value) + "\"";
}

void FenroAETreeXmlGenerator::AddTextAttribute(const char* in_name, const talvo_wstring& in_value)
{
    AddAttribute(in_name, AppText(in_value));
}

void FenroAETreeXmlGenerator::AddBooleanAttribute(const char* in_name, bool in_value)
{
    AddAttribute(in_name, BooleanText(in_value));
}

void FenroAETreeXmlGenerator::GenerateAfterAttributes(AENode* in_node, std::vector<Work>& io_work)
{
    const size_t count = in_node->GetChildCount();
    // The self-closing form needs all three to be missing: a TOP or SORT without children still
    // has a leading part to enclose. No end tag is queued on this path.
    if ((0 == count) && (nullptr == m_leadingElement) && m_leadingText.empty())
    {
        *m_out += "/>";
        return;
    }
    *m_out += ">" + m_leadingText;
    // Taken from the back: the leading element first, then the children in order, the end tag last.
    io_work.push_back({in_node, true});
    // Runs from count down to 1 and reads i - 1, because an unsigned index cannot go below zero to
    // end the loop. With three children, 2, 1 and 0 are pushed and so are popped as 0, 1 and 2.
    for (size_t i = count; i > 0; --i)
    {
        AENode* child = in_node->GetChild(i - 1);
        // A null child is skipped, since Generate calls through the queued pointer without a test.
        // A node whose children are all null gets a start and an end tag with no child element
        // between.
        if (nullptr != child)
        {
            io_work.push_back({child, false});
        }
    }
    if (nullptr != m_leadingElement)
    {
        io_work.push_back({m_leadingElement, false});
    }
}
}
}
