/*
 * Runs each executor step through Run, which clears the old diagnostics and turns a thrown
 * ErrorException into a posted record and SQL_ERROR, so tests see return codes as an application
 * would. Prepare has to come before any call that uses the executor. After Execute gives
 * SQL_NEED_DATA, ParamData and PutData alternate until ParamData finds nothing more to ask for and
 * completes the execution. Bindings and array settings live in the statement's descriptors, not in
 * the executor, so they outlast the executor that Prepare replaces.
 */
#pragma once
// A statement over the test store with a query executor of its own: parameters are bound through
// the descriptors' fields (as SQLBindParameter leaves them), the executor is driven the way the
// statement states drive it, and results and diagnostics are read back.

#include "DSI/Client/IDataEngine.h"
#include "DSI/Client/IResults.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IResult.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "TestStore/TestStoreQueries.h"

#include <sqlext.h>

#include <string>
#include <vector>

namespace TalvoTest
{
    class ExecuteTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            m_statement = AllocateStatement(*m_connection);
            // Each object comes from the one before: the statement from the connection, and the
            // engine from the statement's DSI side. Executors are made later, by Prepare.
            m_engine.Attach(m_statement->GetDSIStatement()->CreateDataEngine());
        }

        void TearDown() override
        {
            // Released in the reverse order of creation: the executor was built on the engine and
            // the statement, so it goes first, and the base class tears down last.
            m_executor.Attach(nullptr);
            m_engine.Attach(nullptr);
            ODBCConnectionTest::TearDown();
        }

        /// Prepares in_text in in_mode (the executor replaces the last one).
        void Prepare(const std::string& in_text,
                     Talvo::ODBC::QueryExecutor::Mode in_mode = Talvo::ODBC::QueryExecutor::MODE_PREPARE)
        {
            // The old executor is released before the new one is built. With the second line
            // alone, the argument would be constructed first and two executors would exist on the
            // same engine and statement for a moment.
            m_executor.Attach(nullptr);
            m_executor.Attach(new Talvo::ODBC::QueryExecutor(in_mode, *m_engine, Talvo::Support::talvo_wstring(in_text), *m_statement));
        }

        /// The execute step of the statement states: a fresh execution, then Execute. Errors
        /// are posted as the handle-method frame posts them, and give SQL_ERROR.
        SQLRETURN Execute()
        {
            return Run([this] {
                // The reset is inside Run so that errors it throws are posted like those of
                // Execute itself.
                m_executor->ResetAndCheckExecuteErrors();
                return m_executor->Execute();
            });
        }

        /// SQLParamData: the data pointer asked for, or null when execution completed with *out_code.
        SQLRETURN ParamData(void** out_pointer = nullptr)
        {
            return Run([&] {
                bool needMore = false;
                // The call both closes the value sent so far and asks for the next one. The
                // pointer is handed out either way; whether a value is wanted shows only in the
                // return code, SQL_NEED_DATA or the result of CompleteExecution.
                void* pointer = m_executor->GetNextNeedDataPtr(needMore);
                if (nullptr != out_pointer)
                {
                    *out_pointer = pointer;
                }
                return needMore ? static_cast<SQLRETURN>(SQL_NEED_DATA) : m_executor->CompleteExecution();
            });
        }

        SQLRETURN PutData(const void* in_data, SQLLEN in_length)
        {
            return Run([&] {
                // The cast only satisfies the signature, as SQLPutData takes a pointer to
                // non-const data. Failure is reported by an exception, so reaching the next line
                // means success.
                m_executor->PutData(const_cast<void*>(in_data), in_length);
                return static_cast<SQLRETURN>(SQL_SUCCESS);
            });
        }

        template <typename Body>
        SQLRETURN Run(Body in_body)
        {
            // Clearing first means that Diagnostics afterwards shows the records of this one step
            // only.
            m_statement->GetDiagManager()->Clear();
            try
            {
                const SQLRETURN code = in_body();
                // Only a plain SQL_SUCCESS is turned into SQL_SUCCESS_WITH_INFO. SQL_NEED_DATA
                // stays as it is even with a warning posted, because callers need it to go on with
                // the sequence.
                if ((SQL_SUCCESS == code) && m_statement->GetDiagManager()->HasWarning())
                {
                    return SQL_SUCCESS_WITH_INFO;
                }
                return code;
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                m_statement->GetDiagManager()->PostError(e);
                return SQL_ERROR;
            }
            catch (const std::exception& e)
            {
                // Any other standard exception fails the test, even one that expects SQL_ERROR.
                ADD_FAILURE() << "unexpected exception: " << e.what();
                return SQL_ERROR;
            }
        }

        /// Binds parameter in_number through the APD and IPD fields.
        void Bind(SQLUSMALLINT in_number, SQLSMALLINT in_ioType, SQLSMALLINT in_cType, SQLSMALLINT in_sqlType,
                  SQLULEN in_columnSize, SQLSMALLINT in_digits, void* in_data, SQLLEN in_bufferLength, SQLLEN* in_lengthOrIndicator)
        {
            Talvo::ODBC::Descriptor& ipd = *m_statement->GetIPD();
            Talvo::ODBC::Descriptor& apd = *m_statement->GetAPD();
            // The type is set first because setting a concise type puts the dependent fields, such
            // as length, precision and scale, back to defaults; values set earlier would be lost.
            ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(in_number, SQL_DESC_CONCISE_TYPE, P(in_sqlType), 0)) << Diag(ipd);
            if ((SQL_NUMERIC == in_sqlType) || (SQL_DECIMAL == in_sqlType))
            {
                // The column size and digits end up in different fields by type: for DECIMAL they
                // are precision and scale, for TIME and TIMESTAMP only the digits count, as
                // precision, and for other types the size is the length. A size of 0 leaves the
                // length at its default.
                ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(in_number, SQL_DESC_PRECISION, P(static_cast<SQLSMALLINT>(in_columnSize)), 0));
                ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(in_number, SQL_DESC_SCALE, P(in_digits), 0));
            }
            else if ((SQL_TYPE_TIMESTAMP == in_sqlType) || (SQL_TYPE_TIME == in_sqlType))
            {
                ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(in_number, SQL_DESC_PRECISION, P(in_digits), 0));
            }
            else if (0 != in_columnSize)
            {
                ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(in_number, SQL_DESC_LENGTH, P(static_cast<talvo_intnative>(in_columnSize)), 0));
            }
            ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(in_number, SQL_DESC_PARAMETER_TYPE, P(in_ioType), 0)) << Diag(ipd);
            ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(in_number, SQL_DESC_CONCISE_TYPE, P(in_cType), 0)) << Diag(apd);
            ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(in_number, SQL_DESC_OCTET_LENGTH, P(in_bufferLength), 0));
            // Length and indicator share one address, as with SQLBindParameter, so a single cell
            // holds a byte count, SQL_NULL_DATA or a data-at-execution mark.
            ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(in_number, SQL_DESC_OCTET_LENGTH_PTR, in_lengthOrIndicator, 0));
            ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(in_number, SQL_DESC_INDICATOR_PTR, in_lengthOrIndicator, 0));
            // The data pointer comes last: in ODBC, changing other fields of an application record
            // unbinds it, and setting this pointer is what binds it.
            ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(in_number, SQL_DESC_DATA_PTR, in_data, 0)) << Diag(apd);
        }

        /// SQL_ATTR_PARAMSET_SIZE, SQL_ATTR_PARAM_OPERATION_PTR, SQL_ATTR_PARAM_STATUS_PTR and
        /// SQL_ATTR_PARAMS_PROCESSED_PTR (null pointers leave them unset).
        void SetArray(SQLULEN in_size, SQLUSMALLINT* in_operations, SQLUSMALLINT* in_statuses, SQLULEN* in_processed)
        {
            // The size is passed by address, while the three fields below are pointers themselves
            // and are passed as they are. The application descriptor takes size and operations,
            // the implementation descriptor takes statuses and the processed count.
            m_statement->GetAPD()->SetHeaderField(SQL_DESC_ARRAY_SIZE, &in_size);
            m_statement->GetAPD()->SetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, in_operations);
            m_statement->GetIPD()->SetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, in_statuses);
            m_statement->GetIPD()->SetHeaderField(SQL_DESC_ROWS_PROCESSED_PTR, in_processed);
        }

        /// Every row of the current result, each cell as text ("NULL" for NULL).
        std::vector<std::vector<std::string>> Rows()
        {
            std::vector<std::vector<std::string>> rows;
            Talvo::DSI::IResult* result = m_executor->GetCurrentResult();
            if ((nullptr == result) || (Talvo::DSI::DSI_RESULT_SET != result->GetResultType()))
            {
                ADD_FAILURE() << "no result set";
                return rows;
            }
            Talvo::DSI::IColumns& columns = *result->GetSelectColumns();
            // Reading moves the result's cursor forward from where it stands, so the rows should
            // be fetched once and kept.
            while (result->Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                rows.emplace_back();
                for (talvo_uint16 column = 0; column < columns.GetColumnCount(); ++column)
                {
                    rows.back().push_back(TestStoreResult::CellText(*m_connection->GetDSIConnection(), *m_statement->GetDiagManager(), *result, column));
                }
            }
            return rows;
        }

        /// "SQLSTATE row column" of each diagnostic record of the statement.
        std::vector<std::string> Diagnostics()
        {
            std::vector<std::string> records;
            Talvo::ODBC::DiagManager& diag = *m_statement->GetDiagManager();
            // Records count from 1, and the first number that can't be read ends the loop.
            for (SQLSMALLINT record = 1;; ++record)
            {
                // Five characters and a terminator; the size is passed in bytes, 12 here.
                char16_t state[6] = {};
                if (SQL_SUCCESS != diag.SQLGetDiagFieldW(record, SQL_DIAG_SQLSTATE, state, sizeof(state), nullptr))
                {
                    break;
                }
                // ODBC defines the row number as SQLLEN and the column number as SQLINTEGER, so
                // the two variables need these different types. A finished entry reads like "22001
                // 3 1".
                SQLLEN row = 0;
                SQLINTEGER column = 0;
                diag.SQLGetDiagFieldW(record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
                diag.SQLGetDiagFieldW(record, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
                records.push_back(std::string(state, state + 5) + " " + std::to_string(row) + " " + std::to_string(column));
            }
            return records;
        }

        static std::string Diag(Talvo::ODBC::Descriptor& in_descriptor) { return FirstState(*in_descriptor.GetDiagManager()); }

        // Integer fields travel in the pointer argument itself, as SQLSetDescField expects, and
        // not as an address.
        static SQLPOINTER P(talvo_intnative in_value) { return reinterpret_cast<SQLPOINTER>(in_value); }

        // The cast is unchecked and relies on the engine being the test store's. The reference
        // belongs to the current executor, so it must not be kept across Prepare.
        TestStoreQueryExecutor& Store() { return static_cast<TestStoreQueryExecutor&>(m_executor->GetDSIQueryExecutor()); }

        Talvo::ODBC::Connection* m_connection = nullptr;
        FakeStatement* m_statement = nullptr;
        // Declared before m_executor, so that it is also destroyed after it if TearDown has not
        // released both.
        Talvo::Support::AutoPtr<Talvo::DSI::IDataEngine> m_engine;
        Talvo::Support::AutoPtr<Talvo::ODBC::QueryExecutor> m_executor;
    };
}
