#pragma once
// The connections the SQL fuzz targets parse with, picked by bit 0 of the input's first byte.

#include "SQLEngine/Parser/ParserTestConnection.h"

#include <cstdint>

namespace TalvoFuzz
{
    /// Small limits, the data source keywords CACHE and WINDOW, and every return-escape
    /// statement allowed but UPDATE.
    inline TalvoTest::ParserTestConnection* MakeLimitedConnection()
    {
        TalvoTest::ParserTestConnection* connection = new TalvoTest::ParserTestConnection();
        connection->Set(Talvo::DSI::DSI_CONN_MAX_IDENTIFIER_LEN, "4");
        connection->Set(Talvo::DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN, "6");
        connection->Set(Talvo::DSI::DSI_CONN_MAX_COLUMNS_IN_SELECT, "3");
        connection->Set(Talvo::DSI::DSI_CONN_MAX_TABLES_IN_SELECT, "2");
        connection->Set(Talvo::DSI::DSI_CONN_KEYWORDS, "CACHE,WINDOW");
        connection->Set(Talvo::DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, "277");
        return connection;
    }

    /// The plain connection, or the limited one when bit 0 of in_first is set; both live for
    /// the process.
    inline TalvoTest::ParserTestConnection* PickConnection(std::uint8_t in_first)
    {
        static TalvoTest::ParserTestConnection* const s_plain = new TalvoTest::ParserTestConnection();
        static TalvoTest::ParserTestConnection* const s_limited = MakeLimitedConnection();
        return (0 != (in_first & 1)) ? s_limited : s_plain;
    }
}
