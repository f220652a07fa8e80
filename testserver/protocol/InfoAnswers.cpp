/*
 * Answers an information item by looking it up in a constant table. Each row names the item, the
 * kind of reply and the fixed answer, or a null text when the answer depends on the configuration
 * or the user. A compile-time check keeps the rows in strict order, so an item has one row at
 * most. An item without a row makes AnswerInfo return false and leave out_value untouched.
 */
#include "testserver/protocol/InfoAnswers.h"

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Selects the member of TGetInfoValue that gets set: stringValue, smallIntValue or lenValue.
    enum class InfoKind
    {
        TEXT,
        SMALL_INT,
        LENGTH
    };

    struct InfoRow
    {
        TGetInfoType::type m_type;
        InfoKind m_kind;
        const char* m_text; // null: from the configuration or the session
        // Read for SMALL_INT and LENGTH rows; TEXT rows carry 0 here and ignore it.
        int64_t m_number;
    };

    // The answers GetInfo gives, ordered by item.
    constexpr InfoRow INFO_ROWS[] = {
        {TGetInfoType::CLI_SERVER_NAME, InfoKind::TEXT, nullptr, 0},
        {TGetInfoType::CLI_SEARCH_PATTERN_ESCAPE, InfoKind::TEXT, "\\", 0},
        {TGetInfoType::CLI_DBMS_NAME, InfoKind::TEXT, nullptr, 0},
        {TGetInfoType::CLI_DBMS_VER, InfoKind::TEXT, nullptr, 0},
        {TGetInfoType::CLI_DATA_SOURCE_READ_ONLY, InfoKind::TEXT, "N", 0},
        {TGetInfoType::CLI_IDENTIFIER_QUOTE_CHAR, InfoKind::TEXT, "`", 0},
        {TGetInfoType::CLI_MAX_COLUMN_NAME_LEN, InfoKind::LENGTH, nullptr, 128},
        {TGetInfoType::CLI_MAX_SCHEMA_NAME_LEN, InfoKind::LENGTH, nullptr, 128},
        {TGetInfoType::CLI_MAX_CATALOG_NAME_LEN, InfoKind::LENGTH, nullptr, 128},
        {TGetInfoType::CLI_MAX_TABLE_NAME_LEN, InfoKind::LENGTH, nullptr, 128},
        {TGetInfoType::CLI_TXN_CAPABLE, InfoKind::SMALL_INT, nullptr, 0},
        {TGetInfoType::CLI_USER_NAME, InfoKind::TEXT, nullptr, 0},
        {TGetInfoType::CLI_MAX_IDENTIFIER_LEN, InfoKind::LENGTH, nullptr, 128},
    };

    // Compares each row with the one before it, hence the start at 1. The >= also rejects equal
    // neighbours, so a second row for the same item stops the build.
    constexpr bool InfoRowsOrdered()
    {
        for (std::size_t i = 1; i < sizeof(INFO_ROWS) / sizeof(INFO_ROWS[0]); ++i)
        {
            if (INFO_ROWS[i - 1].m_type >= INFO_ROWS[i].m_type)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(InfoRowsOrdered(), "INFO_ROWS must be ordered by item, each item once");
}

    bool AnswerInfo(TGetInfoType::type in_type, const TestServerConfig& in_config, const std::string& in_user,
                    TGetInfoValue& out_value)
    {
        for (const InfoRow& row : INFO_ROWS)
        {
            if (row.m_type != in_type)
            {
                continue;
            }
            switch (row.m_kind)
            {
                case InfoKind::TEXT:
                    if (row.m_text)
                    {
                        out_value.__set_stringValue(row.m_text);
                    }
                    else if (TGetInfoType::CLI_SERVER_NAME == in_type)
                    {
                        out_value.__set_stringValue(in_config.m_serverName);
                    }
                    else if (TGetInfoType::CLI_DBMS_NAME == in_type)
                    {
                        out_value.__set_stringValue(in_config.m_dbmsName);
                    }
                    else if (TGetInfoType::CLI_DBMS_VER == in_type)
                    {
                        out_value.__set_stringValue(in_config.m_dbmsVersion);
                    }
                    else
                    {
                        // Of the rows in the table, CLI_USER_NAME ends up here. A new TEXT row
                        // with a null text would also answer with the user name unless it gets its
                        // own branch above.
                        out_value.__set_stringValue(in_user);
                    }
                    break;
                case InfoKind::SMALL_INT:
                    // The reply member has 16 bits, so the number in such a row must fit int16_t.
                    out_value.__set_smallIntValue(static_cast<int16_t>(row.m_number));
                    break;
                case InfoKind::LENGTH:
                    out_value.__set_lenValue(row.m_number);
                    break;
            }
            return true;
        }
        return false;
    }

}
}
