/*
 * Gives each descriptor test a connected connection, a fake statement and three application
 * descriptors, and helpers to read them back. SetUp goes from the outside in: the implicit
 * descriptors need the statement and the message source and log of the data-store connection, so
 * they are built last. TearDown releases the descriptors before the base class ends the connection
 * they were built on. The read helpers record a test failure, but do not stop the test, when a
 * call does not return SQL_SUCCESS.
 */
#pragma once
// Descriptors over a connection of the test store: a statement double's implicit ARD and APD
// and an explicitly allocated descriptor, with their diagnostics read back as text.

#include "ODBC/Descriptor/ExplicitAppDescriptor.h"
#include "ODBC/Descriptor/ImplicitAppDescriptor.h"
#include "ODBC/ODBCConnectionTestSupport.h"

#include <sqlext.h>

#include <string>

namespace TalvoTest
{
    class DescriptorTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            m_statement = AllocateStatement(*m_connection);
            Talvo::DSI::IConnection* dsi = m_connection->GetDSIConnection();
            // The flag is what tells the two apart: true makes the row descriptor, false the
            // parameter descriptor.
            m_ard.Attach(new Talvo::ODBC::ImplicitAppDescriptor(dsi->GetMessageSource().Get(), dsi->GetLog(), true, m_statement));
            m_apd.Attach(new Talvo::ODBC::ImplicitAppDescriptor(dsi->GetMessageSource().Get(), dsi->GetLog(), false, m_statement));
            // Make returns a more general pointer; the cast is unchecked and relies on Make
            // creating an ExplicitAppDescriptor.
            m_explicit.Attach(static_cast<Talvo::ODBC::ExplicitAppDescriptor*>(
                Talvo::ODBC::ExplicitAppDescriptor::Make(*m_connection)));
        }

        void TearDown() override
        {
            m_explicit.Attach(nullptr);
            m_apd.Attach(nullptr);
            m_ard.Attach(nullptr);
            ODBCConnectionTest::TearDown();
        }

        /// "SQLSTATE message" of the first record, or "" when there is none.
        static std::string Diag(Talvo::ODBC::Descriptor& in_descriptor)
        {
            Talvo::ODBC::DiagManager& diag = *in_descriptor.GetDiagManager();
            const std::string state = FirstState(diag);
            if (state.empty())
            {
                return "";
            }
            char16_t text[512] = {};
            SQLSMALLINT length = 0;
            // The buffer size is given in bytes, so 512 units are passed as 1024.
            diag.SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, text, sizeof(text), &length);
            std::string message;
            for (const char16_t* c = text; 0 != *c; ++c)
            {
                // Each UTF-16 unit is cut to one char, so only ASCII message text comes through
                // unchanged.
                message.push_back(static_cast<char>(*c));
            }
            // "[vendor][component] (native) text": keep the text.
            const size_t text_start = message.find(") ", message.rfind(']'));
            // For "[v][c] (10) text" the last bracket is at 5 and ") " at 10, so the text starts
            // at 12. If no ") " follows the last bracket, the whole message is kept.
            return state + " " + message.substr((std::string::npos == text_start) ? 0 : text_start + 2);
        }

        static SQLPOINTER P(talvo_intnative in_value) { return reinterpret_cast<SQLPOINTER>(in_value); }

        /// A 64-bit field read through SQLGetDescField.
        static talvo_int64 Get64(Talvo::ODBC::Descriptor& in_descriptor, SQLSMALLINT in_rec, SQLSMALLINT in_field)
        {
            talvo_int64 value = 0;
            EXPECT_EQ(SQL_SUCCESS, in_descriptor.SQLGetDescFieldW(in_rec, in_field, &value, 0, nullptr));
            return value;
        }

        // No buffer size is passed, so the caller has to choose the helper that matches the
        // field's width.
        static talvo_int16 Get16(Talvo::ODBC::Descriptor& in_descriptor, SQLSMALLINT in_rec, SQLSMALLINT in_field)
        {
            talvo_int16 value = 0;
            EXPECT_EQ(SQL_SUCCESS, in_descriptor.SQLGetDescFieldW(in_rec, in_field, &value, 0, nullptr));
            return value;
        }

        Talvo::ODBC::Connection* m_connection = nullptr;
        FakeStatement* m_statement = nullptr;
        Talvo::Support::AutoPtr<Talvo::ODBC::AppDescriptor> m_ard;
        Talvo::Support::AutoPtr<Talvo::ODBC::AppDescriptor> m_apd;
        Talvo::Support::AutoPtr<Talvo::ODBC::ExplicitAppDescriptor> m_explicit;
    };
}
