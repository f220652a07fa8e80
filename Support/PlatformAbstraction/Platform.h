#pragma once
// The process-wide platform object: what the process hosts, process facts, and the
// converters every layer shares.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <string>

namespace Talvo
{
namespace Support
{
    class IODBCStringConverter;
    class IWStreamConverterFactory;
    class IWStringConverter;
    class OpenSslWrapper;
    class OpenSslWrapperFactory;

    /// Created by the first InitializePlatform and deleted by the matching last
    /// UninitializePlatform. Its converters are made with it and never replaced.
    class Platform
    {
    public:
        /// What the process hosts; bit flags. SERVER combines with nothing else.
        enum DriverType
        {
            SERVER = 1,
            ODBC_DRIVER = 2
        };

        /// The platform, or null before the first InitializePlatform.
        static Platform* s_platform;

        /// Creates the platform on first use, else counts one more use; returns it. With
        /// in_announce a line goes to the standard error stream first. A later call does not
        /// change the driver type (use AddDriverType).
        static Platform* InitializePlatform(bool in_announce, DriverType in_driverType);

        /// Gives back one use; the last deletes the platform. Without a use outstanding the
        /// process ends.
        static void UninitializePlatform();

        /// s_platform; null when there is none.
        static Platform* GetPlatform();

        /// Adds in_driverType to the set. A SERVER platform accepts only SERVER again
        /// ("Platform DriverType is already set to SERVER"), and SERVER joins no other type
        /// ("Platform DriverType::SERVER can't be combined with other driver types."); both
        /// are assertion failures.
        void AddDriverType(DriverType in_driverType);

        /// True when every bit of in_driverType is in the set.
        bool IsDriverType(DriverType in_driverType) const;

        /// Switches copying of log lines to the standard error stream (process-wide).
        static void SetLogToStdErr(bool in_isOn);

        /// Whether log lines are copied to the standard error stream.
        static bool IsLogToStdErr();

        /// Writes in_text to the debug trace when that is on, and in_text and a line end to the
        /// standard error stream when SetLogToStdErr(true) is in force.
        static void LogToStdErr(const std::string& in_text);

        /// The effective user's login name from the password database; "" when there is none.
        static talvo_wstring GetCurrentUserName();

        /// The process id as decimal text.
        static talvo_wstring GetDriverProcessId();

        /// The file name of the running executable; "Unknown" when it cannot be found.
        static talvo_wstring GetApplicationName();

        /// The platform locale's name (for example "en_US").
        const talvo_wstring& GetLocaleName() const { return m_localeName; }

        /// The platform locale's two-letter language (for example "en", "tr").
        const std::string& GetLocaleLanguage() const { return m_localeLanguage; }

        /// The process-wide wide-string converter.
        IWStringConverter* GetWStringConverter() const { return m_wstringConverter.Get(); }

        /// The process-wide factory of stream converters.
        IWStreamConverterFactory* GetWStreamConverterFactory() const { return m_streamConverterFactory.Get(); }

        /// The process-wide converter for the driver manager's SQLWCHAR text, made on first use
        /// for talvo_wstring::s_driverManagerEncoding as it is then (start-up sets it before
        /// any wide text crosses the driver-manager boundary). Needs a platform (assertion
        /// "s_platform").
        static IODBCStringConverter* GetODBCStringConverter();

        /// The process-wide libcrypto wrapper, made on first use by in_factory under the
        /// platform's lock; a factory that throws leaves none, and the next call tries again.
        /// Needs a platform (assertion "s_platform"). The platform holds one reference until it
        /// goes.
        static OpenSslWrapper* GetOrCreateOpenSSLWrapper(OpenSslWrapperFactory& in_factory);

        Platform(const Platform&) = delete;
        Platform& operator=(const Platform&) = delete;

    private:
        explicit Platform(DriverType in_driverType);
        ~Platform();

        std::atomic<talvo_uint32> m_driverTypes;
        AutoPtr<IWStringConverter> m_wstringConverter;
        AutoPtr<IWStreamConverterFactory> m_streamConverterFactory;
        std::atomic<IODBCStringConverter*> m_odbcStringConverter;
        CriticalSection m_criticalSection;
        std::atomic<OpenSslWrapper*> m_openSslWrapper;
        talvo_wstring m_localeName;
        std::string m_localeLanguage;
    };
}
}
