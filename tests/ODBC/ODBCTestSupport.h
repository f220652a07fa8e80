#pragma once
// Shared scaffolding of the ODBC-layer unit tests: a platform with a UTF-16 driver manager, a
// message source whose texts show key and parameters, and UTF-16 buffer helpers.

#include "Support/Exceptions/IMessageSource.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// Text "<key>" or "<key>(<p1>,<p2>)"; native error code = length of the key, or -1 (with a
    /// text describing the failure) for keys listed in m_missing.
    class KeyEchoMessageSource : public Talvo::Support::IMessageSource
    {
    public:
        void LoadMessage(const std::string& in_locale, const Talvo::Support::talvo_wstring& in_key, talvo_int32,
                         Talvo::Support::talvo_wstring& out_message, talvo_int32& out_nativeErrorCode) override
        {
            LoadMessage(in_locale, in_key, 0, std::vector<Talvo::Support::talvo_wstring>(), out_message, out_nativeErrorCode);
        }

        void LoadMessage(const std::string& in_locale, const Talvo::Support::talvo_wstring& in_key, talvo_int32,
                         const std::vector<Talvo::Support::talvo_wstring>& in_parameters,
                         Talvo::Support::talvo_wstring& out_message, talvo_int32& out_nativeErrorCode) override
        {
            ++m_loads;
            std::string key = in_key.GetAsAnsiString(Talvo::Support::ENC_UTF8);
            if (0 != m_missing.count(key))
            {
                out_message = "missing " + key;
                out_nativeErrorCode = -1;
                return;
            }
            std::string text = m_prefix + key;
            if (!in_parameters.empty())
            {
                text += "(";
                for (size_t i = 0; i < in_parameters.size(); ++i)
                {
                    text += (i ? "," : "") + in_parameters[i].GetAsAnsiString(Talvo::Support::ENC_UTF8);
                }
                text += ")";
            }
            out_message = Talvo::Support::talvo_wstring(text);
            out_nativeErrorCode = static_cast<talvo_int32>(key.size());
            m_lastLocale = in_locale;
        }

        std::set<std::string> m_missing;
        std::string m_prefix;
        std::string m_lastLocale;
        int m_loads = 0;
    };

    /// A platform (UTF-16 driver manager, unixODBC unless a test says otherwise) for the test.
    class ODBCPlatformTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Talvo::Support::talvo_wstring::SetDriverManagerEncoding(Talvo::Support::ENC_UTF16_LE);
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
            UseDriverManager(Talvo::Support::UNIXODBC_DM_NAME);
        }

        void TearDown() override
        {
            Talvo::Support::DMCharacteristicsSingleton::DestroyInstance();
            Talvo::Support::Platform::UninitializePlatform();
        }

        static void UseDriverManager(const char* in_name)
        {
            Talvo::Support::DMCharacteristicsSingleton::SetInstance(new Talvo::Support::DMCharacteristics(in_name, "1.0"));
        }
    };

    /// A UTF-16 buffer with guard units after its used part.
    inline std::u16string ReadUtf16(const char16_t* in_buffer)
    {
        return std::u16string(in_buffer);
    }

    inline std::u16string U16(const std::string& in_ascii)
    {
        return std::u16string(in_ascii.begin(), in_ascii.end());
    }

    inline std::string Utf8(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }
}
