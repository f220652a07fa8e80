#pragma once
// LOAD DATA INPATH under --hdfs-root: the file is taken out of the WebHDFS stand-in's store and its
// rows go into the table, read as Hive's delimited-text reader reads them. A table keeps the field
// delimiter and escape of the ROW FORMAT it was created with (Hive's defaults, Ctrl-A and no
// escape, without one).

#include "testserver/commands/ServerCommands.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    class Session;
    class SparkStatement;

    struct DelimitedFormat
    {
        char m_fieldDelimiter = '\x01';
        bool m_hasEscape = false;
        char m_escape = '\\';
    };

    /// One CREATE TABLE's format, by where SQLite keeps the table; m_scope names the session for
    /// a session table, empty for a permanent one.
    struct TableFormat
    {
        std::string m_scope;
        std::string m_sqliteSchema;
        std::string m_table;
        DelimitedFormat m_format;
    };

    /// The formats of the tables created so far; thread-safe.
    class DelimitedFormats
    {
    public:
        void Set(const TableFormat& in_table);

        DelimitedFormat Get(const std::string& in_scope, const std::string& in_sqliteSchema,
                            const std::string& in_table);

    private:
        std::mutex m_mutex;
        std::map<std::tuple<std::string, std::string, std::string>, DelimitedFormat> m_formats;
    };

    /// The fields of each line: lines end at LF, CR or CR LF; fields split at delimiters that no
    /// escape precedes; nullopt for the null marker \N. Escapes stay in the fields, as the
    /// reader removes them per column; a line's fields beyond in_columns are dropped and missing
    /// ones are nullopt.
    std::vector<std::vector<std::optional<std::string>>> ReadDelimitedLines(const std::string& in_text,
                                                                            const DelimitedFormat& in_format,
                                                                            std::size_t in_columns);

    /// Runs a LOAD DATA INPATH statement on the session (m_handled false for any other
    /// statement): in_hdfsRoot is the stand-in's folder of HDFS "/"; with in_isSessionTables the
    /// session's own table of the name comes first. Throws SqlError for a missing file or table.
    ServerCommand RunLoadData(const SparkStatement& in_statement, Session& io_session, const std::string& in_hdfsRoot,
                              bool in_isSessionTables, DelimitedFormats& io_formats);
}
}
