/*
 * Runs a callable inside a try block and turns what it throws, or its failure to throw, into gtest
 * results, and builds result-set columns out of an SQL type and a name. Mismatches are recorded
 * without ending the calling test. ColumnMaker keeps one type factory for the columns it makes, so
 * their types share the same pair of encodings.
 */
#pragma once
// Helpers for the column, result and catalog column tests: error checks and a column factory.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/NarrowText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// Runs in_call and checks that it throws an ErrorException of type E with the given
    /// component, key and parameter texts.
    template <typename E, typename Call>
    void ExpectKeyedError(
        Call in_call,
        talvo_int32 in_component,
        const std::string& in_key,
        const std::vector<std::string>& in_parameters)
    {
        // E is caught ahead of std::exception, so the general handler sees only exceptions of some
        // other type. One that derives from neither passes through to the caller.
        try
        {
            in_call();
            ADD_FAILURE() << "nothing thrown, expected " << in_key;
        }
        catch (const E& e)
        {
            EXPECT_EQ(in_component, e.GetComponentId());
            EXPECT_EQ(in_key, Narrow(e.GetMessageKeyOrText()));
            EXPECT_EQ(Talvo::Support::DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(-1, e.GetRowNumber());
            EXPECT_EQ(-1, e.GetColumnNumber());
            std::vector<std::string> parameters;
            for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
            {
                parameters.push_back(Narrow(parameter.GetText()));
            }
            // Comparing the vectors whole checks the number and order of the parameters as well as
            // their texts.
            EXPECT_EQ(in_parameters, parameters);
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << "unexpected exception: " << e.what();
        }
    }

    /// Runs in_call and checks that it fails an assertion whose reason is in_reason.
    template <typename Call>
    void ExpectAssertion(Call in_call, const std::string& in_reason)
    {
        try
        {
            in_call();
            ADD_FAILURE() << "no assertion for " << in_reason;
        }
        catch (const std::runtime_error& e)
        {
            const std::string text = e.what();
            EXPECT_EQ(0u, text.find("Assertion Failed at ")) << text;
            // The reason is searched for, not compared to the end, so further text may follow it.
            EXPECT_NE(std::string::npos, text.find(": " + in_reason)) << text;
        }
    }

    /// Makes plain result-set columns with a name and an SQL type.
    class ColumnMaker
    {
    public:
        ColumnMaker() : m_factory(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE) {}

        Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> Type(talvo_int16 in_sqlType = 4)
        {
            return m_factory.CreateNewSqlTypeMetadata(in_sqlType);
        }

        Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> Named(const char* in_name)
        {
            Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> metadata(new Talvo::DSI::DSIColumnMetadata());
            metadata->m_name = Talvo::Support::talvo_wstring(in_name);
            return metadata;
        }

        // The column comes from new and nothing here deletes it, so the caller must hand it to an
        // owner.
        Talvo::DSI::DSIResultSetColumn* Column(const char* in_name, talvo_int16 in_sqlType = 4)
        {
            return new Talvo::DSI::DSIResultSetColumn(Type(in_sqlType), Named(in_name));
        }

        // The reference points into this object and must not outlive it.
        Talvo::Support::SqlTypeMetadataFactory& Factory() { return m_factory; }

    private:
        Talvo::Support::SqlTypeMetadataFactory m_factory;
    };
}
