#pragma once
// Follows "hive.resultset.use.unique.column.names" on one connection, so the query executor knows
// whether the server qualifies result column names with their tables.

#include "Fenro/Core/FenroSSPropertyManager.h"

namespace Talvo
{
namespace Fenro
{
    class FenroUniqueColumnNameManager : public FenroSSPropertyManager
    {
    public:
        FenroUniqueColumnNameManager(Support::ILogger& in_log, const FenroSettings& in_settings,
                                     Support::IMessageSource* in_messages);

        ~FenroUniqueColumnNameManager() override;

        /// Waits while a statement that sets the property runs on the connection.
        bool IsUniqueColumnNameEnabled(IFenroServerSidePropertySource& in_client);

        const char* GetLowerCaseSspKeyName() const override;

        /// Empty: no change. Otherwise on unless the value is "false", read as the server reads
        /// booleans: blanks around it ignored, any letter case.
        void ApplySettingsFromSSPValue(const std::string& in_value) override;

    protected:
        /// The flag follows only the SET statements the driver runs; the server is never asked.
        bool IsSspSupportedByServer() override { return false; }

    private:
        bool m_isUniqueColumnNameEnabled;
    };
}
}
