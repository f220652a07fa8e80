#pragma once
// Steps the HiveServer2 and HiveServer1 clients share: the execute frame around a client's own
// execution with reconnect, and the prepare-time columns of a query from its zero-row form.

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLizer/FenroSQLizer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    class FenroHiveClientUtils
    {
    public:
        /// Marks the schema's given table columns changed when the reply's columns (in_reply,
        /// in_nameOf giving each one's name) differ from them in count or name, case and a table
        /// qualifier aside.
        template <typename Reply, typename NameOf>
        static void CheckGivenTableColumns(_FenroResultSetSchema& io_schema, const Reply& in_reply, NameOf&& in_nameOf)
        {
            const DSI::IColumns* given = io_schema.m_givenColumns;
            if (!io_schema.m_isGivenTableColumns || (nullptr == given))
            {
                return;
            }
            bool isSame = (in_reply.size() == given->GetColumnCount());
            for (talvo_uint16 i = 0; isSame && (i < given->GetColumnCount()); ++i)
            {
                // A unique name ("t.a") keeps the plain column name as its label.
                Support::talvo_wstring name;
                given->GetColumn(i)->GetLabel(name);
                if (0 == name.GetLength())
                {
                    given->GetColumn(i)->GetName(name);
                }
                // Hive names a column of SELECT * "table.column" (its unique column names).
                const std::string reply = in_nameOf(in_reply[i]);
                const size_t dot = reply.rfind('.');
                isSame = name.IsEqual(Support::FromUtf8(reply), false) ||
                    ((std::string::npos != dot) && name.IsEqual(Support::FromUtf8(reply.substr(dot + 1)), false));
            }
            io_schema.m_isGivenTableChanged = !isSame;
        }

        /// Runs the context's statement once through in_client.ExecuteWithConnRetry, unless it
        /// ran already. An empty statement raises "FenroExecuteNullQueryError"; the errors of a
        /// system-environment-table statement are only logged.
        template <typename Client, typename Context>
        static void ExecuteBase(Client& in_client, Context& io_context, Support::ILogger* in_log)
        {
            if (io_context.m_isExecuted)
            {
                return;
            }
            if (io_context.GetStatement().empty())
            {
                TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                                    Support::talvo_wstring(L"FenroExecuteNullQueryError")));
            }
            try
            {
                in_client.ExecuteWithConnRetry(io_context);
            }
            catch (const Support::ErrorException& e)
            {
                if (!io_context.m_isSysEnvTable)
                {
                    throw;
                }
                TALVO_LOG_WARNING(in_log, "Talvo::Gravlin", "FenroHiveClientUtils", "ExecuteBase",
                                  "Error occured while executing query for system table: %s", EnglishText(e).c_str());
            }
        }

        /// The context's result columns (may be empty): after execution from the server's
        /// schema (in_describe), before it from the zero-row probe, the given columns, none at
        /// all, or a run of the statement itself. The application's own statement is run at
        /// prepare only when running it cannot change data.
        template <typename Client, typename Describe>
        static DSI::IColumns* GetResultSetSchemaBase(FenroQueryExecutionContext& io_context, Client& in_client,
                                                     const FenroSettings& in_settings, Describe&& in_describe)
        {
            _FenroResultSetSchema& schema = *io_context.m_resultSetSchema;
            if (io_context.m_isSysEnvTable)
            {
                return schema.m_currentColumns;
            }
            if (io_context.m_isExecuted)
            {
                in_describe(io_context);
                return schema.m_currentColumns;
            }
            if (nullptr != schema.m_currentColumns)
            {
                return schema.m_currentColumns;
            }
            const std::string& statement = io_context.GetStatement();
            // Native parameters stop a prepare-time probe only when the statement has markers to bind.
            const bool isNativeParameterized = in_settings.m_isNativeParameterizedQueryActive &&
                                               (0 != FenroUtils::CountParameterMarkers(statement));
            if (!isNativeParameterized && in_client.GetResultSetSchemaWithLimitZeroQuery(io_context))
            {
                schema.m_currentColumns = schema.m_ownedColumns.Get();
                return schema.m_currentColumns;
            }
            if (nullptr != schema.m_givenColumns)
            {
                schema.m_currentColumns = schema.m_givenColumns;
                return schema.m_currentColumns;
            }
            const bool isFast = in_settings.m_fastSQLPrepare;
            const bool isEmptyAnswer =
                isNativeParameterized || (isFast && in_settings.m_applyFastSQLPrepareToAllQueries) ||
                (isFast && FenroHiveResultSetUtilities::HasRowCountResult(statement, in_settings)) ||
                (isFast && FenroSQLizer::IsQueryBeginsWithSelect(statement)) ||
                (isFast && FenroHiveResultSetUtilities::BeginsWithKeyword(statement, "WITH"));
            // The executor's own statement is run at prepare only when running it cannot change
            // data; its columns then come from that run, which the execution reads.
            const bool isUserQuery = io_context.m_isUserQuery;
            if (isUserQuery && (isEmptyAnswer || !IsReadOnlyStatement(statement)))
            {
                // Not kept: the execution describes the statement afresh.
                static DSI::DSIResultSetColumns s_noColumns;
                return &s_noColumns;
            }
            if (isEmptyAnswer)
            {
                schema.m_ownedColumns.Attach(new DSI::DSIResultSetColumns());
                schema.m_currentColumns = schema.m_ownedColumns.Get();
                return schema.m_currentColumns;
            }
            in_client.Execute(io_context);
            if (isUserQuery && io_context.m_isExecuted)
            {
                in_describe(io_context);
            }
            return schema.m_currentColumns;
        }

        /// Prepare-time columns of a query (SELECT or WITH) from its zero-row form, run in a
        /// context of in_client's own; the untranslated text is tried when the translated one
        /// fails. True, with the columns as the schema's owned set, when it worked; false when it
        /// does not apply (switched off, a user query's own run, not a query, a parameterized
        /// statement, Hive below 0.14, a cached schema) or failed.
        template <typename Client>
        static bool GetResultSetSchemaWithLimitZeroQueryBase(FenroQueryExecutionContext& io_context,
                                                            Client& in_client, const FenroSettings& in_settings)
        {
            const std::string& statement = io_context.GetStatement();
            // The probe runs in a context of its own, so the executor's statements are probed
            // too; a WITH that is no query fails inside the probe's SELECT and changes nothing.
            const bool isQuery = FenroSQLizer::IsQueryBeginsWithSelect(statement) ||
                                 FenroHiveResultSetUtilities::BeginsWithKeyword(statement, "WITH");
            // A parameterized statement's markers would reach the server without values.
            if (in_settings.m_disableLimitZero || !isQuery || io_context.m_isParameterized ||
                ((0 == in_settings.m_hiveMajorVersion) && (in_settings.m_hiveMinorVersion < 14)) ||
                io_context.m_hasCachedSchema)
            {
                return false;
            }
            const FenroStatementLimits* limits = io_context.m_hasStatement ? &io_context.m_statement : nullptr;
            auto makeProbe = [&](const std::string& in_text) {
                Support::AutoPtr<FenroQueryExecutionContext> probe(in_client.CreateQueryExecutionContext(
                    FenroSQLizer::GenerateLimitZeroQuery(in_text), io_context.m_cancelFlag, false, limits, nullptr));
                probe->m_resultSetSchema->m_givenColumns = io_context.m_resultSetSchema->m_givenColumns;
                probe->m_isLimitZeroQuery = true;
                return probe;
            };
            Support::AutoPtr<FenroQueryExecutionContext> probe = makeProbe(statement);
            try
            {
                in_client.Execute(*probe);
            }
            catch (...)
            {
                if (io_context.m_fallbackQuery.IsNull())
                {
                    return false;
                }
                try
                {
                    Support::AutoPtr<FenroQueryExecutionContext> second = makeProbe(*io_context.m_fallbackQuery);
                    probe = std::move(second);
                    in_client.Execute(*probe);
                }
                catch (...)
                {
                    return false;
                }
            }
            _FenroResultSetSchema& target = *io_context.m_resultSetSchema;
            target.m_ownedColumns.Attach(new DSI::DSIResultSetColumns());
            DSI::DSIResultSetColumns* probeColumns = probe->m_resultSetSchema->m_ownedColumns.Get();
            if (nullptr != probeColumns)
            {
                const talvo_uint16 count = probeColumns->GetColumnCount();
                for (talvo_uint16 i = 0; i < count; ++i)
                {
                    target.m_ownedColumns->AddColumn(Support::AutoPtr<DSI::IColumn>(probeColumns->RemoveColumn(0)));
                }
            }
            return true;
        }
    };
}
}
