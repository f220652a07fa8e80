#pragma once
// The builders' fixture: a data engine with the tables t and u in memory (t typed as
// t(a INTEGER, b INTEGER, c VARCHAR(20), d DATE, ts TIMESTAMP(6), p DECIMAL(10,2), w WVARCHAR(40),
// bin BINARY(8))), a procedure p (return value, input, input), special columns for t and
// connection and data-engine properties set by name; a printer of built trees, one node a line;
// and the refusal of a build as class, key, SQLSTATE and parameters.

#include "BuilderTestSupport.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Relational/ProcedureDoubles.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/Parser/ParserCorpus.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "Support/Exceptions/ErrorException.h"

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace RelationalTest
{
    /// A table double whose columns take the lengths, precisions and scales of its layout.
    class SizedTable : public TalvoTest::TableResultSetDouble
    {
    public:
        struct Size
        {
            talvo_uint64 length = 0; // characters or bytes; 0 keeps the type's own
            talvo_int16 precision = -1;
            talvo_int16 scale = -1;
            talvo_uint64 octets = 0;
        };

        SizedTable(const TalvoTest::TableDescription& in_description, const std::vector<Size>& in_sizes)
            : TableResultSetDouble(in_description), m_sizes(in_sizes)
        {
            DSI::IColumns* columns = GetSelectColumns();
            for (size_t i = 0; (nullptr != columns) && (i < in_sizes.size()); ++i)
            {
                Support::SqlTypeMetadata* type = columns->GetColumn(static_cast<talvo_uint16>(i))->GetMetadata();
                const Size& size = in_sizes[i];
                if (0 != size.length)
                {
                    type->SetLength(size.length);
                    type->SetOctetLength((0 != size.octets) ? size.octets : size.length);
                }
                if (0 <= size.precision)
                {
                    type->SetPrecision(size.precision);
                }
                if (0 <= size.scale)
                {
                    type->SetScale(size.scale);
                }
            }
        }

        /// A new table of the same description and sizes, or null for one that is not clonable.
        SharedPtr<DSIExtResultSet> Clone() const override
        {
            ++m_cloneCalls;
            if (!m_description.isClonable)
            {
                return SharedPtr<DSIExtResultSet>();
            }
            return SharedPtr<DSIExtResultSet>(new SizedTable(m_description, m_sizes));
        }

    private:
        const std::vector<Size> m_sizes;
    };

    /// A fixture table: its description and the sizes of its columns, by position.
    struct FixtureTable
    {
        TalvoTest::TableDescription description;
        std::vector<SizedTable::Size> sizes;
    };

    /// t and u as the builder fixtures give them.
    inline std::vector<FixtureTable> FixtureTables()
    {
        return {
            {{"main", "s", "t",
              {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_VARCHAR}, {"d", SQL_TYPE_DATE},
               {"ts", SQL_TYPE_TIMESTAMP}, {"p", SQL_DECIMAL}, {"w", SQL_WVARCHAR}, {"bin", SQL_BINARY}}},
             {{}, {}, {20}, {}, {0, 6}, {0, 10, 2}, {40, -1, -1, 80}, {8}}},
            {{"main", "s", "u", {{"a", SQL_INTEGER}, {"x", SQL_INTEGER}, {"y", SQL_INTEGER}, {"k", SQL_INTEGER}}}, {}},
        };
    }

    /// Fixture tables indexed once by their upper-cased names (the first of a name wins); copies
    /// share one index.
    class FixtureCatalog
    {
    public:
        // Implicit, so that a list of tables assigns as before.
        FixtureCatalog(std::vector<FixtureTable> in_tables) : m_index(std::make_shared<Index>())
        {
            m_index->tables = std::move(in_tables);
            for (size_t i = 0; i < m_index->tables.size(); ++i)
            {
                m_index->byName.emplace(Upper(m_index->tables[i].description.table), i);
            }
        }

        /// Adds a table; copies that shared this catalog keep theirs as it was.
        void push_back(FixtureTable in_table)
        {
            m_index = std::make_shared<Index>(*m_index);
            m_index->byName.emplace(Upper(in_table.description.table), m_index->tables.size());
            m_index->tables.push_back(std::move(in_table));
        }

        /// The table named in_upperName, or null.
        const FixtureTable* Find(const std::string& in_upperName) const
        {
            const auto found = m_index->byName.find(in_upperName);
            return (m_index->byName.end() == found) ? nullptr : &m_index->tables[found->second];
        }

        static std::string Upper(std::string in_text)
        {
            for (char& c : in_text)
            {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            return in_text;
        }

    private:
        struct Index
        {
            std::vector<FixtureTable> tables;
            std::map<std::string, size_t> byName;
        };
        std::shared_ptr<Index> m_index;
    };

    /// The fixture's data engine: the tables of m_fixtureTables (then TableEngine's m_tables) by
    /// name whatever the case, procedure p, special columns for t, and its catalog rows.
    class FixtureEngine : public TableEngine
    {
    public:
        explicit FixtureEngine(DSI::IStatement* in_statement) : TableEngine(in_statement)
        {
            m_tables.clear();
            m_typeRows = {TalvoTest::TypeRow("INTEGER", SQL_INTEGER), TalvoTest::TypeRow("INT", SQL_INTEGER),
                          TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR), TalvoTest::TypeRow("DOUBLE", SQL_DOUBLE),
                          TalvoTest::TypeRow("DATE", SQL_TYPE_DATE), TalvoTest::TypeRow("DECIMAL", SQL_DECIMAL),
                          TalvoTest::TypeRow("TIMESTAMP", SQL_TYPE_TIMESTAMP)};
            m_rows = {SpecialColumn("a")};
        }

        SharedPtr<DSIExtResultSet> OpenTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                             const talvo_wstring& in_table, DSIExtTableOpenType in_openType) override
        {
            if (const FixtureTable* table = m_fixtureTables.Find(Upper(TextOf(in_table))))
            {
                return SharedPtr<DSIExtResultSet>(new SizedTable(table->description, table->sizes));
            }
            return TableEngine::OpenTable(in_catalog, in_schema, in_table, in_openType);
        }

        SharedPtr<DSIExtProcedure> OpenProcedure(const talvo_wstring&, const talvo_wstring&,
                                                 const talvo_wstring& in_procedure) override
        {
            if ("P" != Upper(TextOf(in_procedure)))
            {
                return SharedPtr<DSIExtProcedure>();
            }
            static const std::vector<Declared> returnsAndTwoInputs = {
                {SQL_RETURN_VALUE, 0}, {SQL_PARAM_INPUT, 1, true}, {SQL_PARAM_INPUT, 2, true, SQL_VARCHAR}};
            return SharedPtr<DSIExtProcedure>(new DeclaredProcedure(&returnsAndTwoInputs, {ROWS}, true));
        }

        /// A special-columns row naming a column of s.t.
        static TalvoTest::Row SpecialColumn(const char* in_column)
        {
            return TalvoTest::Row{{DSI::DSI_CATALOG_NAME_COLUMN_TAG, TalvoTest::Str("main")},
                                  {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, TalvoTest::Str("s")},
                                  {DSI::DSI_TABLE_NAME_COLUMN_TAG, TalvoTest::Str("t")},
                                  {DSI::DSI_SCOPE_COLUMN_TAG, TalvoTest::Num(SQL_SCOPE_SESSION)},
                                  {DSI::DSI_COLUMN_NAME_COLUMN_TAG, TalvoTest::Str(in_column)},
                                  {DSI::DSI_DATA_TYPE_COLUMN_TAG, TalvoTest::Num(SQL_INTEGER)},
                                  {DSI::DSI_TYPE_NAME_COLUMN_TAG, TalvoTest::Str("INTEGER")}};
        }

        static std::string Upper(std::string in_text) { return FixtureCatalog::Upper(std::move(in_text)); }

        FixtureCatalog m_fixtureTables = FixtureTables();
    };

    /// The printed tree, iteratively: one node a line, two blanks further in per level. A value
    /// shows its result type, precision, scale, length and name; a column also its scope level
    /// (the statement's own scope is 0, its outermost query 1) and outer-reference flag, a proxy column its column number.
    /// After the tree, the context's parameter lists.
    inline std::string PrintAet(const AENode* in_root, const DSIExtDataEngineContext* in_context)
    {
        std::string out;
        std::vector<std::pair<const AENode*, size_t>> work{{in_root, 0}};
        // A literal list's literals, printed as its children.
        std::vector<Support::AutoPtr<AEValueExpr>> made;
        while (!work.empty())
        {
            const AENode* node = work.back().first;
            const size_t depth = work.back().second;
            work.pop_back();
            out.append(2 * depth, ' ');
            if (nullptr == node)
            {
                out += "(null)\n";
                continue;
            }
            out += TextOf(node->GetLogString());
            if (node->IsValueExpr())
            {
                const AEValueExpr* value = node->GetAsValueExpr();
                try
                {
                    const Support::SqlTypeMetadata* type = value->GetMetadata();
                    out += " | type " + std::to_string(type->GetSqlType()) + " p " + std::to_string(type->GetPrecision()) +
                           " s " + std::to_string(type->GetScale()) + " len " + std::to_string(type->GetColumnSize());
                    talvo_wstring name;
                    value->GetName(name);
                    out += " name \"" + TextOf(name) + "\"";
                }
                catch (const Support::ErrorException& e)
                {
                    out += " | untyped " + TextOf(e.GetMessageKeyOrText());
                }
                if (AE_NT_VX_COLUMN == node->GetNodeType())
                {
                    const AEColumn* column = static_cast<const AEColumn*>(node);
                    size_t level = 0;
                    for (SharedPtr<AEQueryScope> scope = column->GetQueryScopeResolved();
                         !scope.IsNull() && !scope->IsTopMost(); scope = scope->GetParent())
                    {
                        ++level;
                    }
                    out += " | level " + std::to_string(level) + (column->IsOuterRef() ? " outer" : "");
                }
                else if (AE_NT_VX_PROXY_COLUMN == node->GetNodeType())
                {
                    out += " | proxy " + std::to_string(static_cast<const AEProxyColumn*>(node)->GetColumnNum());
                }
            }
            else if (node->IsRelationalExpr())
            {
                out += " | columns " + std::to_string(node->GetAsRelationalExpr()->GetColumnCount());
            }
            out += "\n";
            for (size_t i = node->GetChildCount(); i > 0; --i)
            {
                work.emplace_back(node->GetChild(i - 1), depth + 1);
            }
            if (AE_NT_LITERALLIST == node->GetNodeType())
            {
                const AELiteralList* list = static_cast<const AELiteralList*>(node);
                for (size_t i = list->GetCount(); i > 0; --i)
                {
                    made.push_back(list->MakeValue(i - 1));
                    work.emplace_back(made.back().Get(), depth + 1);
                }
            }
        }
        if (nullptr != in_context)
        {
            const auto list = [&out](const char* in_name, const std::vector<AEParameter*>& in_parameters) {
                out += in_name;
                for (const AEParameter* parameter : in_parameters)
                {
                    out += " " + std::to_string(parameter->GetIndex()) + (parameter->UseDefaultValue() ? "d" : "");
                }
                out += "\n";
            };
            list("parameters:", in_context->GetParameters());
            list("non-default:", in_context->GetNonDefaultParameters());
        }
        return out;
    }

    /// The class of an error a build raised, most derived of those the builders throw.
    inline std::string ErrorClass(const Support::ErrorException& in_error)
    {
        if (dynamic_cast<const SEInvalidOperationException*>(&in_error))
        {
            return "SEInvalidOperationException";
        }
        if (dynamic_cast<const SEInvalidArgumentException*>(&in_error))
        {
            return "SEInvalidArgumentException";
        }
        if (dynamic_cast<const SELogicErrorException*>(&in_error))
        {
            return "SELogicErrorException";
        }
        if (dynamic_cast<const SEInvalidParseTreeException*>(&in_error))
        {
            return "SEInvalidParseTreeException";
        }
        if (dynamic_cast<const PSParserException*>(&in_error))
        {
            return "PSParserException";
        }
        if (dynamic_cast<const SESqlErrorException*>(&in_error))
        {
            return "SESqlErrorException";
        }
        if (dynamic_cast<const SESqlEngineException*>(&in_error))
        {
            return "SESqlEngineException";
        }
        return "ErrorException";
    }

    /// Whether a build may end in in_class: a statement error, one the parser raised first, a
    /// statement kind or shape the engine does not build, the data engine's "FuncNotSupported",
    /// or the type layer's own error for a literal whose text is no value of its kind or for a
    /// column definition's type attribute that is no number the attribute holds.
    inline bool IsStatedRefusal(const std::string& in_class, const std::string& in_key)
    {
        static const std::set<std::string> typeLayerErrors = {
            "InvalidDateValue",      "InvalidDateFormat", "InvalidTimeValue",      "InvalidTimeFormat",
            "InvalidTimestampValue", "InvalidTimestampFormat", "InvalidGuidValue", "InvalidGuidFormat",
            "TDWNumericStringError", "StrToNumConvFailed",     "StrToNumConvFailedOverflow",
            "InvalidIntervalFormat"};
        return ("SESqlErrorException" == in_class) || ("SESqlEngineException" == in_class) ||
               ("PSParserException" == in_class) || ("SEInvalidOperationException" == in_class) ||
               ("PrecLessThanZero" == in_key) || ("MaxPrecisionExceeded" == in_key) ||
               ("FuncNotSupported" == in_key) || (("ErrorException" == in_class) && (0 != typeLayerErrors.count(in_key)));
    }

    /// Whether a statement's build may end in SEInvalidParseTreeException, as the builders state
    /// for two shapes the grammar accepts: a SET CATALOG or SET SCHEMA root, which the engine
    /// does not build, and a PIVOT whose aggregation is no aggregate call.
    inline bool IsStatedParseTreeRefusal(PSParseNode* in_root)
    {
        if ((nullptr == in_root) || (PS_NT_SET_CATALOG == in_root->GetNonTerminalType()) ||
            (PS_NT_SET_SCHEMA == in_root->GetNonTerminalType()))
        {
            return nullptr != in_root;
        }
        std::vector<PSParseNode*> pending{in_root};
        while (!pending.empty())
        {
            PSParseNode* node = pending.back();
            pending.pop_back();
            if ((nullptr == node) || (PS_DT_PARENT != node->GetDataType()))
            {
                continue;
            }
            if (PS_NT_PIVOT_CLAUSE == node->GetNonTerminalType())
            {
                return true;
            }
            for (size_t i = 0; i < node->GetChildCount(); ++i)
            {
                pending.push_back(node->GetChild(i));
            }
        }
        return false;
    }

    using Support::AttributeData;

    /// A corpus property set by its name: a data-engine property by its DSIEXT_DATAENGINE_ name
    /// ("Y" or "N") on io_engine, or a connection property by its DSI_CONN_ name, converted to its
    /// type and handed to in_setConnection; false for an unknown name.
    inline bool SetCorpusProperty(DSIExtSqlDataEngine& io_engine, const std::string& in_name, const std::string& in_value,
                                  const std::function<void(DSI::DSIConnPropertyKey, AutoPtr<AttributeData>)>& in_setConnection)
    {
        static const std::map<std::string, DSIExtDataEnginePropertyKey> engineKeys = {
            {"DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY", DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY},
            {"DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT", DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT}};
        const auto engineKey = engineKeys.find(in_name);
        if (engineKeys.end() != engineKey)
        {
            io_engine.SetProperty(engineKey->second, AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_value)).Detach());
            return true;
        }
        for (const DSI::DSIConnPropertyInfo& info : DSI::DSI_CONN_PROPERTY_TABLE)
        {
            if ((nullptr == info.m_name) || (in_name != info.m_name))
            {
                continue;
            }
            const unsigned long long number = std::strtoull(in_value.c_str(), nullptr, 0);
            switch (info.m_type)
            {
                case Support::ATTR_WSTRING:
                    in_setConnection(info.m_key, AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_value)));
                    return true;
                case Support::ATTR_UINT16:
                    in_setConnection(info.m_key, AttributeData::MakeNewUInt16AttributeData(static_cast<talvo_uint16>(number)));
                    return true;
                case Support::ATTR_INT16:
                    in_setConnection(info.m_key, AttributeData::MakeNewInt16AttributeData(static_cast<talvo_int16>(number)));
                    return true;
                case Support::ATTR_UINT32:
                    in_setConnection(info.m_key, AttributeData::MakeNewUInt32AttributeData(static_cast<talvo_uint32>(number)));
                    return true;
                case Support::ATTR_INT32:
                    in_setConnection(info.m_key, AttributeData::MakeNewInt32AttributeData(static_cast<talvo_int32>(number)));
                    return true;
                default:
                    return false;
            }
        }
        return false;
    }

    /// The printed tree of in_sql's statement, parsed with in_parserConnection and built over
    /// io_engine, or its refusal as the corpus writes it ("error Class Key SQLSTATE" and "param"
    /// lines), with the refusal's class and key in out_errorClass and out_errorKey. The parse and
    /// built trees stay in io_root and io_built. Anything else raised is passed on.
    inline std::string BuildForCorpus(DSI::IConnection* in_parserConnection, DSIExtSqlDataEngine& io_engine,
                                      const std::string& in_sql, bool in_ignoreLimits, std::unique_ptr<PSRootParseNode>& io_root,
                                      AutoPtr<AEStatement>& io_built, std::string& out_errorClass, std::string& out_errorKey)
    {
        io_built = AutoPtr<AEStatement>();
        io_root.reset();
        try
        {
            io_root.reset(PSParser::Parse(in_parserConnection, TalvoTest::ParserWide(in_sql), in_ignoreLimits));
            if (!io_root)
            {
                return "no tree\n";
            }
            io_built = AEAetBuilder::Build(io_root->GetRootNode(), &io_engine);
            // PIVOT and UNPIVOT name their relations at random.
            static const std::regex generated("\\b[A-Z0-9]{30}\\b");
            return std::regex_replace(PrintAet(io_built.Get(), io_engine.GetContext().Get()), generated, "<generated>");
        }
        catch (const Support::ErrorException& e)
        {
            out_errorClass = ErrorClass(e);
            out_errorKey = TextOf(e.GetMessageKeyOrText());
            const std::string text = TalvoTest::CorpusError(out_errorClass, e);
            // An operation refused names itself first, then the source file and line.
            return ("SEInvalidOperationException" == out_errorClass)
                       ? text.substr(0, text.find("\nparam ", text.find("\nparam ") + 1) + 1)
                       : text;
        }
    }

    /// One statement's world: a connection whose properties are set before the build (the
    /// context keeps what it first reads), the parser's connection and the fixture engine.
    class FixtureWorld
    {
    public:
        FixtureWorld()
        {
            Set(DSI::DSI_CONN_SCHEMA_TERM, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"schema")));
            Set(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L".")));
            Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"N")));
            Set(DSI::DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(SQL_MODE_READ_WRITE));
        }

        void Set(DSI::DSIConnPropertyKey in_key, AutoPtr<AttributeData> in_value)
        {
            m_statement.m_engineConnection.Set(in_key, std::move(in_value));
        }

        /// A connection property by its DSI_CONN_ name, for the parser and the engine alike, or a
        /// data-engine property by its DSIEXT_DATAENGINE_ name ("Y" or "N"); false for an unknown name.
        bool Set(const std::string& in_name, const std::string& in_value)
        {
            return SetCorpusProperty(m_engine, in_name, in_value,
                                     [this, &in_name, &in_value](DSI::DSIConnPropertyKey in_key, AutoPtr<AttributeData> in_data) {
                                         m_parserConnection.Set(in_name, in_value);
                                         Set(in_key, std::move(in_data));
                                     });
        }

        /// The printed tree of in_sql's statement, or its refusal as the corpus writes it
        /// ("error Class Key SQLSTATE" and "param" lines). Anything else raised is passed on.
        std::string Build(const std::string& in_sql, bool in_ignoreLimits = false)
        {
            return BuildForCorpus(&m_parserConnection, m_engine, in_sql, in_ignoreLimits, m_root, m_built, m_errorClass,
                                  m_errorKey);
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::ParserTestConnection m_parserConnection;
        FixtureEngine m_engine{&m_statement};
        std::unique_ptr<PSRootParseNode> m_root;
        AutoPtr<AEStatement> m_built;
        std::string m_errorClass;
        std::string m_errorKey;
    };
}
