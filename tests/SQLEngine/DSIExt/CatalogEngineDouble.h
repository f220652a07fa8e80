/*
 * Serves the engine's catalog sources from vectors that a test fills in before it makes a request.
 * Procedures are listed through a helper and then opened by name, which builds a new
 * ProcedureDouble from the description; tables are only opened by name. Requests for type
 * information are passed to MemoryEngine instead. The vectors are public and shared by these
 * calls, and m_opened logs the table names requested. The statement must outlive the engine, which
 * borrows its connection's type factory to build procedures.
 */
#pragma once
// A data engine for the engine's own key, statistics and procedure catalog sources: tables of
// TableDescription (indexes, row counts), procedures with parameters and results, and type
// information rows. Every catalog request but SQLGetTypeInfo goes to the engine's sources.

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Core/ResultTestDoubles.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace TalvoTest
{
    struct ProcedureDescription
    {
        struct Parameter
        {
            std::string name;
            /// SQL_PARAM_INPUT ... SQL_RETURN_VALUE.
            talvo_int16 parameterType;
            talvo_int16 sqlType;
            Talvo::DSI::DSINullable nullable;
        };

        std::string catalog;
        std::string schema;
        std::string name;
        std::vector<Parameter> parameters{};
        /// Each result's columns (name, SQL type); a result without columns is a row count.
        std::vector<std::vector<std::pair<std::string, talvo_int16>>> results{};
        /// False: the procedure gives no parameter list at all.
        bool hasParameterList = true;
    };

    class ProcedureDouble : public Talvo::SQLEngine::DSIExtProcedure
    {
    public:
        // Builds parameters, columns and results up front and stores no reference to the
        // description, so the description may change afterwards.
        ProcedureDouble(const ProcedureDescription& in_description, Talvo::Support::SqlTypeMetadataFactory& in_types) :
            DSIExtProcedure(Text(in_description.catalog), Text(in_description.schema), Text(in_description.name)),
            m_hasParameterList(in_description.hasParameterList)
        {
            for (size_t i = 0; i < in_description.parameters.size(); ++i)
            {
                const ProcedureDescription::Parameter& parameter = in_description.parameters[i];
                // The position passed on is the index in the list, from 0, and a return value
                // counts like any other entry: listed first, it takes 0 and the first input
                // parameter takes 1.
                m_parameters.push_back(new Talvo::SQLEngine::DSIExtParameterMetadata(
                    parameter.parameterType, static_cast<talvo_uint16>(i), in_types.CreateNewSqlTypeMetadata(parameter.sqlType),
                    false, Text(parameter.name), false, parameter.nullable));
            }
            // GetParameters must return a plain vector of pointers, so this one mirrors the owning
            // m_parameters. It is filled after the loop, when the list is complete.
            m_parameterList.assign(m_parameters.begin(), m_parameters.end());
            for (const auto& result : in_description.results)
            {
                // Held by pointer because the result created below receives the raw address;
                // growth of m_columns moves the pointers but not the column objects.
                m_columns.emplace_back(new Talvo::DSI::DSIResultSetColumns());
                for (const auto& column : result)
                {
                    Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> metadata(new Talvo::DSI::DSIColumnMetadata());
                    metadata->m_name = Text(column.first);
                    metadata->m_nullable = Talvo::DSI::DSI_NULLABLE;
                    m_columns.back()->AddColumn(Talvo::Support::AutoPtr<Talvo::DSI::IColumn>(new Talvo::DSI::DSIResultSetColumn(
                        in_types.CreateNewSqlTypeMetadata(column.second), std::move(metadata))));
                }
                // An entry without columns yields a row count. A description with an empty entry
                // followed by one of a single column gives a row count, then a result set of one
                // column.
                m_results.AddResult(result.empty() ? new ScriptedResult()
                                                   : new ScriptedResult(Talvo::DSI::DSI_RESULT_SET, m_columns.back().get()));
            }
        }

        void Execute(std::vector<Talvo::SQLEngine::DSIExtParameterValue>*) override {}

        const std::vector<Talvo::SQLEngine::DSIExtParameterMetadata*>* GetParameters() override
        {
            // Null means that the procedure offers no list, which differs from the empty list of a
            // procedure without parameters.
            return m_hasParameterList ? &m_parameterList : nullptr;
        }

    protected:
        // Gives null, not an empty set, when the description has no results. Otherwise the pointer
        // refers to a member and lives no longer than this procedure.
        Talvo::DSI::IResults* DoGetResults() override { return (0 == m_results.GetResultsCount()) ? nullptr : &m_results; }

    private:
        static Talvo::Support::talvo_wstring Text(const std::string& in_text) { return Talvo::Support::talvo_wstring(in_text); }

        Talvo::Support::AutoVector<Talvo::SQLEngine::DSIExtParameterMetadata> m_parameters;
        std::vector<Talvo::SQLEngine::DSIExtParameterMetadata*> m_parameterList;
        // Declared before m_results so that it is destroyed after it: the scripted results point
        // to these columns.
        std::vector<std::unique_ptr<Talvo::DSI::DSIResultSetColumns>> m_columns;
        Talvo::DSI::DSIResults m_results;
        bool m_hasParameterList;
    };

    class CatalogEngineDouble : public MemoryEngine
    {
    public:
        explicit CatalogEngineDouble(EngineTestStatement* in_statement) : MemoryEngine(in_statement), m_owner(in_statement) {}

        /// SQLGetTypeInfo from m_typeRows; everything else from the engine's own sources.
        Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> MakeNewMetadataTable(
            Talvo::DSI::DSIMetadataTableID in_id,
            std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Talvo::Support::talvo_wstring>& in_restrictions,
            const std::vector<Talvo::DSI::DSIMetadataFilter*>& in_filters,
            const Talvo::Support::talvo_wstring& in_escape,
            const Talvo::Support::talvo_wstring& in_quote,
            bool in_isMetadataId) override
        {
            if (Talvo::DSI::DSI_MT_TYPE_INFO == in_id)
            {
                return MemoryEngine::MakeNewMetadataTable(in_id, in_restrictions, in_filters, in_escape, in_quote, in_isMetadataId);
            }
            return Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource>();
        }

        /// The table of that name; null for others. Records the names asked for.
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> OpenTable(
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring& in_table,
            Talvo::SQLEngine::DSIExtTableOpenType) override
        {
            const std::string name = in_table.IsNull() ? "<NULL>" : in_table.GetAsAnsiString(Talvo::Support::ENC_UTF8);
            // Logged before the search, so requests for unknown tables appear too. A null name is
            // logged as <NULL>, which keeps it apart from an empty one.
            m_opened.push_back(name);
            for (const TableDescription& table : m_tableDescriptions)
            {
                // Only the table name counts: catalog and schema are ignored, case matters, and
                // the first of two tables with one name wins.
                if (table.table == name)
                {
                    return TableResultSetDouble::Make(table);
                }
            }
            return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet>();
        }

        /// The procedure of that name unless it is in m_dropped.
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtProcedure> OpenProcedure(
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring&,
            const Talvo::Support::talvo_wstring& in_procedure) override
        {
            const std::string name = in_procedure.GetAsAnsiString(Talvo::Support::ENC_UTF8);
            for (const ProcedureDescription& procedure : m_procedures)
            {
                // A dropped procedure remains in m_procedures, so the helper still lists it while
                // opening it gives null, as if it had vanished between the two steps.
                if ((procedure.name == name) && (0 == m_dropped.count(name)))
                {
                    return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtProcedure>(
                        new ProcedureDouble(procedure, m_owner->m_engineConnection.GetSqlTypeMetadataFactory()));
                }
            }
            return Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtProcedure>();
        }

        /// Lists every procedure of m_procedures, in order.
        class ProcedureHelper : public Talvo::SQLEngine::DSIExtMetadataHelper
        {
        public:
            explicit ProcedureHelper(const std::vector<ProcedureDescription>& in_procedures)
            {
                for (const ProcedureDescription& procedure : in_procedures)
                {
                    // Copied, so later changes to the engine's list do not disturb a listing under
                    // way.
                    m_procedures.push_back(_Identifier{Talvo::Support::talvo_wstring(procedure.catalog),
                                                       Talvo::Support::talvo_wstring(procedure.schema),
                                                       Talvo::Support::talvo_wstring(procedure.name)});
                }
            }

            bool GetNextProcedure(_Identifier& out_identifier) override
            {
                // At the end the output is left as it was. With two procedures the calls return
                // true, true, false, and false again from then on.
                if (m_next == m_procedures.size())
                {
                    return false;
                }
                out_identifier = m_procedures[m_next++];
                return true;
            }

            // Tables are not listed even when m_tableDescriptions holds some; this double gives
            // them out only by name, through OpenTable.
            bool GetNextTable(_Identifier&) override { return false; }

        private:
            std::vector<_Identifier> m_procedures;
            size_t m_next = 0;
        };

        Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtMetadataHelper> CreateMetadataHelper() override
        {
            // A new helper starts again at the first procedure, with the list as it stands at this
            // moment.
            return Talvo::Support::AutoPtr<Talvo::SQLEngine::DSIExtMetadataHelper>(new ProcedureHelper(m_procedures));
        }

        std::vector<TableDescription> m_tableDescriptions;
        std::vector<ProcedureDescription> m_procedures;
        std::set<std::string> m_dropped;
        std::vector<std::string> m_opened;

    private:
        EngineTestStatement* m_owner;
    };
}
