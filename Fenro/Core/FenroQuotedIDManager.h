#pragma once
// Follows "hive.support.quoted.identifiers": while it is "none", the DESC statements the driver
// generates name their tables without back quotes.

#include "Fenro/Core/FenroSSPropertyManager.h"

namespace Talvo
{
namespace Fenro
{
    class FenroQuotedIDManager : public FenroSSPropertyManager
    {
    public:
        FenroQuotedIDManager(Support::ILogger& in_log, const FenroSettings& in_settings,
                             Support::IMessageSource* in_messages);

        const char* GetLowerCaseSspKeyName() const override;

        /// Quoting is off exactly when a comma-separated piece of the value is "none".
        void ApplySettingsFromSSPValue(const std::string& in_value) override;

        /// Whether quoting of generated DESC statements is off.
        bool IsQuotingOff() const { return m_isQuotingOff; }

    protected:
        /// For a generated DESC statement: takes the property lock and writes the statement with
        /// the setting in force; the lock is held until the end of the execution.
        bool HandleExecBegin(IFenroSSPExecutionContext& in_context, IFenroServerSidePropertySource& in_client) override;

        bool HandleExecEnd(IFenroSSPExecutionContext& in_context) override;

        /// The property is never read from the server.
        bool IsSspSupportedByServer() override { return false; }

    private:
        bool m_isQuotingOff;
    };
}
}
