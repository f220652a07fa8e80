// gravlin-testserver: runs the test server in the foreground until interrupted, printing the
// port it listens on, so a person can point a client at it.

#include "testserver/protocol/TestServer.h"

#include <csignal>
#include <pthread.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace
{
    // Goes to stderr, so stdout carries nothing but the listening line. The text is kept by hand
    // beside the option chain in main: a new or changed option has to be edited in both places.
    // Callers return 2 themselves after printing it.
    void Usage()
    {
        std::cerr << "usage: gravlin-testserver [--port N] [--user U] [--password P] [--nosasl]\n"
                     "                          [--hiveserver1 [--hive-version M.m] [--no-java-command]]\n"
                     "                          [--temporary-tables accept|refuse] [--hdfs-root FOLDER] [--row-level-dml]\n"
                     "                          [--http] [--http-chunked] [--http-bearer TOKEN] [--http-bearer-key HEX]\n"
                     "                          [--http-saml SIGN_IN_URL [--http-saml-token TOKEN]...]\n"
                     "                          [--http-status CODE[:RETRY_AFTER[:METHOD[:REASON]]]]...\n"
                     "                          [--sasl-gssapi auth|auth-int|auth-conf]\n"
                     "                          [--database-dir DIR] [--schema NAME]... [--init-sql FILE] [--settings FILE]\n"
                     "                          [--builder-tables SCHEMA]\n"
                     "                          [--running-polls N] [--max-rows-per-fetch N] [--no-direct-results]\n"
                     "                          [--dump-replies FILE]\n"
                     "                          [--result-files FOLDER URL_BASE [--result-file-rows N]\n"
                     "                           [--result-file-min-rows N] [--result-file-links N] [--expired-link-batches N]\n"
                     "                           [--result-file-link-query QUERY]]\n"
                     "                          [--replay-fetch FILE]\n"
                     "                          [--fail METHOD:SQLSTATE:MESSAGE]... [--delay METHOD:MS]...\n"
                     "                          [--fail-after METHOD:N:SQLSTATE:MESSAGE]...\n"
                     "                          [--fail-text METHOD:TEXT:SQLSTATE:MESSAGE]...\n"
                     "                          [--delay-text METHOD:TEXT:MS]... [--run-text TEXT:MS]...\n"
                     "                          [--unknown-method METHOD]...\n"
                     "                          [--drop METHOD] [--drop-after METHOD:N] [--malformed METHOD]\n"
                     "                          [--drop-after-text METHOD[+N]:TEXT]\n"
                     "                          [--tls-cert PEM --tls-key PEM [--tls-client-ca PEM]]\n"
                     "                          [--server-name TEXT] [--server-version TEXT] [--protocol-version N]\n"
                     "                          [--spark-release 3.5|4.3]\n"
                     "                          [--multiple-catalogs] [--catalog NAME]... [--catalog-schema CATALOG.SCHEMA]...\n"
                 "                          [--table-comment [CATALOG.]SCHEMA.TABLE=TEXT]...\n"
                 "                          [--column-comment [CATALOG.]SCHEMA.TABLE.COLUMN=TEXT]... [--request-log FILE]\n"
                 "                          [--http-log FILE]\n";
    }

    // "A:B:rest" split at the first two colons.
    bool SplitRule(const std::string& in_text, std::string& out_first, std::string& out_second, std::string& out_rest)
    {
        // Traced with "FetchResults:08S01:lost: link": the first colon ends "FetchResults", the
        // second ends "08S01", and the rest stays "lost: link" with its own colon. With no colon
        // at all the function returns false and leaves the three outputs untouched.
        const std::size_t first = in_text.find(':');
        if (std::string::npos == first)
        {
            return false;
        }
        out_first = in_text.substr(0, first);
        const std::size_t second = in_text.find(':', first + 1);
        // With a single colon, as in "GetSchemas:300", the second part runs to the end of the text
        // and the rest is empty. The result is still true, so a caller that needs a third part has
        // to test for it.
        out_second = in_text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        out_rest = second == std::string::npos ? std::string() : in_text.substr(second + 1);
        return true;
    }
}

// Reads the options from left to right into one TestServerConfig, starts the server, sleeps until
// SIGINT or SIGTERM, stops the server and then writes the requested logs. Returns 2 for a bad
// command line or an unreadable input file, 1 when Start throws, and 0 after a normal stop. Where
// an option assigns a field, its last use wins; where it appends to a list, repeated uses add up
// in command line order.
int main(int argc, char** argv)
{
    using namespace Talvo::TestServer;
    TestServerConfig config;
    std::string requestLogFile;
    std::string httpLogFile;
    // Remembers that --server-version was used, so the version chosen after the loop for Spark 4.3
    // doesn't replace it, whichever of the two options comes first.
    bool isVersionGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // Empty when the option is the last argument. That is harmless for the flags below, which
        // never look at it; the options that do need a value are reached after the hasValue test.
        const std::string value = hasValue ? argv[i + 1] : "";
        std::string first, second, rest;
        // Declared inside the loop so that a rule starts from the defaults of FaultRule for each
        // option; fields set for one --fail or --drop can't leak into the next rule.
        FaultRule rule;
        // The options without a value come first and leave through continue. A new flag belongs in
        // this group: placed after the ++i below, it would swallow the argument that follows it.
        if (option == "--hiveserver1")
        {
            config.m_isHiveServer1 = true;
            continue;
        }
        if (option == "--no-java-command")
        {
            config.m_isJavaCommandOmitted = true;
            continue;
        }
        if (option == "--row-level-dml")
        {
            config.m_isRowLevelDml = true;
            continue;
        }
        if (option == "--no-direct-results")
        {
            config.m_isDirectResultsIgnored = true;
            continue;
        }
        if (option == "--multiple-catalogs")
        {
            config.m_isMultipleCatalogs = true;
            continue;
        }
        if (option == "--nosasl")
        {
            // --nosasl, --http, --http-chunked and --sasl-gssapi all assign the transport mode, so
            // the last of them on the command line decides.
            config.m_transportMode = TransportMode::NO_SASL;
            continue;
        }
        if ((option == "--http") || (option == "--http-chunked"))
        {
            // Thrift over HTTP with Basic credentials (the user and password).
            config.m_transportMode = TransportMode::HTTP;
            // This resets the credential check to Basic, so --http has to come before
            // --http-bearer, --http-bearer-key or --http-saml; given after them it would undo
            // their choice. Those options in turn leave the transport mode alone and don't switch
            // to HTTP by themselves.
            config.m_http.m_auth = HttpAuthCheck::BASIC;
            // Once set, chunking stays set: "--http-chunked --http" is still chunked, in either
            // order.
            config.m_http.m_isChunked = config.m_http.m_isChunked || (option == "--http-chunked");
            continue;
        }
        // From here on each option takes a value. An unknown option in last place ends here too,
        // with the same usage text and code as one that falls through the chain.
        if (!hasValue)
        {
            Usage();
            return 2;
        }
        // Steps over the value so the loop doesn't read it as an option. The value is taken
        // whatever it looks like: "--user --port" makes the user "--port".
        ++i;
        if (option == "--hive-version")
        {
            config.m_hiveVersion = value;
        }
        else if (option == "--temporary-tables" && (value == "accept" || value == "refuse"))
        {
            // The accepted words are part of the branch condition, so any other word matches no
            // branch and reaches the usage text at the end of the chain.
            config.m_temporaryTables = (value == "accept") ? TemporaryTableMode::ACCEPT : TemporaryTableMode::REFUSE;
        }
        else if (option == "--hdfs-root")
        {
            config.m_hdfsRoot = value;
        }
        else if (option == "--http-bearer")
        {
            // Over HTTP, each request must carry "Authorization: Bearer TOKEN".
            config.m_http.m_auth = HttpAuthCheck::BEARER;
            config.m_http.m_bearerToken = value;
        }
        else if (option == "--http-bearer-key")
        {
            // Over HTTP, each request must carry a bearer JWT signed with HS256 by this key
            // (given in hex) and not expired; others are answered 403.
            if ((0 != value.size() % 2) || value.empty() ||
                (std::string::npos != value.find_first_not_of("0123456789abcdefABCDEF")))
            {
                // Refused before decoding, because the loop below takes two digits at a time and
                // std::stoi throws on text that holds no number. An odd count, an empty value or a
                // character that isn't a hex digit ends the program here.
                Usage();
                return 2;
            }
            config.m_http.m_auth = HttpAuthCheck::OAUTH_JWT;
            // Cleared first, so a repeated option replaces the key and doesn't extend it.
            config.m_http.m_bearerSigningKey.clear();
            for (std::size_t at = 0; at < value.size(); at += 2)
            {
                // Two digits make one byte: "0a1f" gives the bytes 10 and 31. The result may hold
                // zero bytes, so its length comes from the string's size and not from a
                // terminator.
                config.m_http.m_bearerSigningKey += static_cast<char>(std::stoi(value.substr(at, 2), nullptr, 16));
            }
        }
        else if (option == "--http-saml")
        {
            // Over HTTP, a SAML service whose identity provider signs in at SIGN_IN_URL.
            config.m_http.m_auth = HttpAuthCheck::SAML;
            config.m_http.m_samlSignInUrl = value;
        }
        else if (option == "--http-saml-token")
        {
            // A token of the identity provider that the SAML service accepts.
            config.m_http.m_samlTokens.push_back(value);
        }
        else if (option == "--http-status")
        {
            // Answered in order, each to the next request (for METHOD only, when named).
            HttpScriptedStatus status;
            std::vector<std::string> parts;
            // begin is the start of the part being read. For "503:30:FetchResults:busy: later" it
            // moves from 0 to 4, 7 and 20, and the three parts are "503", "30" and "FetchResults".
            std::size_t begin = 0;
            for (int part = 0; part < 3; ++part)
            {
                const std::size_t colon = value.find(':', begin);
                parts.push_back(value.substr(begin, (std::string::npos == colon) ? colon : colon - begin));
                begin = (std::string::npos == colon) ? value.size() + 1 : colon + 1;
            }
            status.m_code = std::atoi(parts[0].c_str());
            status.m_retryAfter = parts[1];
            status.m_call = parts[2];
            // What follows the third colon is taken whole, so a reason may contain colons itself:
            // in the example above it is "busy: later".
            status.m_reason = (begin <= value.size()) ? value.substr(begin) : std::string();
            // Appended, since the answers are used in the order the options were given.
            config.m_http.m_statuses.push_back(status);
        }
        else if (option == "--port")
        {
            // std::atoi reports no error: text that doesn't start with a number becomes 0. The
            // same holds for the other numeric options read this way.
            config.m_port = std::atoi(value.c_str());
        }
        else if (option == "--request-log")
        {
            requestLogFile = value;
        }
        else if (option == "--http-log")
        {
            httpLogFile = value;
        }
        else if (option == "--sasl-gssapi")
        {
            config.m_transportMode = TransportMode::SASL_GSSAPI;
            // Stored as given; the three words listed in the usage text aren't checked here.
            config.m_saslQop = value;
        }
        else if (option == "--user")
        {
            config.m_user = value;
        }
        else if (option == "--password")
        {
            config.m_password = value;
        }
        else if (option == "--tls-cert")
        {
            config.m_tlsCertificateFile = value;
        }
        else if (option == "--tls-key")
        {
            config.m_tlsKeyFile = value;
        }
        else if (option == "--tls-client-ca")
        {
            config.m_tlsClientCaFile = value;
        }
        else if (option == "--database-dir")
        {
            config.m_databaseDirectory = value;
        }
        else if (option == "--schema")
        {
            config.m_extraSchemas.push_back(value);
        }
        else if (option == "--init-sql")
        {
            std::ifstream file(value);
            std::stringstream text;
            text << file.rdbuf();
            // Tested after the copy, yet it still catches a failed open, because that leaves the
            // fail bit set on file. An empty file sets the bit on text instead, so it is accepted
            // and gives an empty script.
            if (!file)
            {
                std::cerr << "cannot read " << value << "\n";
                return 2;
            }
            config.m_initSql = text.str();
        }
        else if (option == "--settings")
        {
            // One KEY=VALUE a line: the value is the rest of the line, as SET KEY=VALUE keeps it.
            std::ifstream file(value);
            if (!file)
            {
                std::cerr << "cannot read " << value << "\n";
                return 2;
            }
            std::string line;
            while (std::getline(file, line))
            {
                const std::size_t equals = line.find('=');
                // An empty line has no equals sign either, so a blank line between settings stops
                // the program with 2. The newline after the last setting is fine, since
                // std::getline returns no further line for it.
                if (std::string::npos == equals)
                {
                    std::cerr << "no KEY=VALUE in " << value << ": " << line << "\n";
                    return 2;
                }
                // Split at the first equals sign: "a=b=c" sets a to "b=c". Spaces around the sign
                // are kept in the key and the value.
                config.m_sessionSettings.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            }
        }
        else if (option == "--builder-tables")
        {
            config.m_builderTablesSchema = value;
        }
        else if (option == "--catalog")
        {
            config.m_extraCatalogs.push_back(value);
        }
        else if (option == "--catalog-schema")
        {
            const std::size_t dot = value.find('.');
            if (std::string::npos == dot)
            {
                std::cerr << "--catalog-schema needs CATALOG.SCHEMA\n";
                return 2;
            }
            // Split at the first dot, so in "main.a.b" the catalog is "main" and the schema is
            // "a.b".
            config.m_extraCatalogSchemas.emplace_back(value.substr(0, dot), value.substr(dot + 1));
        }
        else if (option == "--table-comment")
        {
            // SCHEMA.TABLE=TEXT or CATALOG.SCHEMA.TABLE=TEXT
            const std::size_t equals = value.find('=');
            // The name is cut off before its dots are searched, so dots in TEXT don't count. When
            // there is no equals sign this takes the whole value, and the test below rejects it.
            const std::string name = value.substr(0, equals);
            const std::size_t last = name.rfind('.');
            if ((std::string::npos == equals) || (std::string::npos == last))
            {
                std::cerr << "--table-comment needs [CATALOG.]SCHEMA.TABLE=TEXT\n";
                return 2;
            }
            const std::size_t first = name.find('.');
            TableComment comment;
            // One dot means that first and last are the same position and no catalog was named.
            // For "main.s.t=a=b" they are 4 and 6, which gives catalog "main", schema "s", table
            // "t" and the comment "a=b".
            comment.m_catalog = (first == last) ? std::string() : name.substr(0, first);
            comment.m_schema = (first == last) ? name.substr(0, last) : name.substr(first + 1, last - first - 1);
            comment.m_table = name.substr(last + 1);
            comment.m_comment = value.substr(equals + 1);
            config.m_tableComments.push_back(comment);
        }
        else if (option == "--column-comment")
        {
            // SCHEMA.TABLE.COLUMN=TEXT or CATALOG.SCHEMA.TABLE.COLUMN=TEXT
            const std::size_t equals = value.find('=');
            std::vector<std::string> parts;
            std::istringstream name(value.substr(0, equals));
            for (std::string part; std::getline(name, part, '.');)
            {
                parts.push_back(part);
            }
            // Three parts are a name without a catalog, four a name with one. Unlike
            // --table-comment, a schema with a dot in it can't be given here, as it would be
            // counted as a further part.
            if ((std::string::npos == equals) || (parts.size() < 3) || (parts.size() > 4))
            {
                std::cerr << "--column-comment needs [CATALOG.]SCHEMA.TABLE.COLUMN=TEXT\n";
                return 2;
            }
            ColumnComment comment;
            if (4 == parts.size())
            {
                comment.m_catalog = parts[0];
                // Dropping the catalog puts schema, table and column at indexes 0 to 2 in both
                // forms, so the lines below needn't tell them apart.
                parts.erase(parts.begin());
            }
            comment.m_schema = parts[0];
            comment.m_table = parts[1];
            comment.m_column = parts[2];
            comment.m_comment = value.substr(equals + 1);
            config.m_columnComments.push_back(comment);
        }
        else if (option == "--server-name")
        {
            config.m_serverName = value;
        }
        else if (option == "--server-version")
        {
            config.m_dbmsVersion = value;
            isVersionGiven = true;
        }
        else if (option == "--spark-release")
        {
            // Checked against the two known releases because the assignment below would turn any
            // other text into 3.5.
            if ((value != "3.5") && (value != "4.3"))
            {
                std::cerr << "--spark-release needs 3.5 or 4.3\n";
                return 2;
            }
            config.m_sparkRelease = (value == "4.3") ? SparkRelease::SPARK_4_3 : SparkRelease::SPARK_3_5;
        }
        else if (option == "--protocol-version")
        {
            // Decimal or 0x-prefixed hexadecimal, as the protocol's constants are written.
            config.m_protocolVersion = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 0));
        }
        else if (option == "--unknown-method")
        {
            config.m_unknownMethods.push_back(value);
        }
        else if (option == "--running-polls")
        {
            config.m_runningPolls = std::atoi(value.c_str());
        }
        else if (option == "--dump-replies")
        {
            config.m_replyDumpFile = value;
        }
        else if (option == "--replay-fetch")
        {
            config.m_replayFetchFile = value;
        }
        else if (option == "--max-rows-per-fetch")
        {
            config.m_maxRowsPerFetch = std::atoll(value.c_str());
        }
        else if ((option == "--result-files") && (i + 1 < argc))
        {
            config.m_resultFiles.m_folder = value;
            // This option takes two values, so i moves once more. The condition has already made
            // sure that the second one exists; with FOLDER alone the branch isn't taken and the
            // usage text is printed.
            config.m_resultFiles.m_urlBase = argv[++i];
        }
        else if (option == "--result-file-rows")
        {
            config.m_resultFiles.m_rowsPerFile = std::atoll(value.c_str());
        }
        else if (option == "--result-file-min-rows")
        {
            config.m_resultFiles.m_minRows = std::atoll(value.c_str());
        }
        else if (option == "--result-file-links")
        {
            config.m_resultFiles.m_linksPerBatch = std::atoll(value.c_str());
        }
        else if (option == "--expired-link-batches")
        {
            config.m_resultFiles.m_expiredBatches = std::atoi(value.c_str());
        }
        else if (option == "--result-file-link-query")
        {
            config.m_resultFiles.m_linkQuery = value;
        }
        else if (option == "--fail" && SplitRule(value, first, second, rest))
        {
            // SplitRule runs inside the condition, after the option name has matched, so first,
            // second and rest are filled for this option alone. A value without a colon makes it
            // false, and the chain falls through to the usage text.
            rule.m_method = first;
            rule.m_action = FaultAction::ERROR_STATUS;
            rule.m_sqlState = second;
            rule.m_message = rest;
            rule.m_times = -1;
            config.m_faults.push_back(rule);
        }
        else if (option == "--fail-text" && SplitRule(value, first, second, rest) &&
                 (std::string::npos != rest.find(':')))
        {
            // Only the statements (or catalog names) holding TEXT.
            rule.m_method = first;
            rule.m_action = FaultAction::ERROR_STATUS;
            rule.m_textContains = second;
            // The rest is split once more at its first colon. "ExecuteStatement:orders:42S02:no
            // table: orders" gives the text "orders", the state "42S02" and the message "no table:
            // orders". TEXT itself can't contain a colon, as SplitRule would end it there.
            rule.m_sqlState = rest.substr(0, rest.find(':'));
            rule.m_message = rest.substr(rest.find(':') + 1);
            rule.m_times = -1;
            config.m_faults.push_back(rule);
        }
        else if (option == "--fail-after" && SplitRule(value, first, second, rest) &&
                 (std::string::npos != rest.find(':')))
        {
            // Lets the first N calls through: a FetchResults failing after the first rows.
            rule.m_method = first;
            rule.m_action = FaultAction::ERROR_STATUS;
            // For "FetchResults:2:08S01:lost" the skip count is 2, the state "08S01" and the
            // message "lost". The condition asks for a colon in the rest, so a value without a
            // message part is refused.
            rule.m_skip = std::atoi(second.c_str());
            rule.m_sqlState = rest.substr(0, rest.find(':'));
            rule.m_message = rest.substr(rest.find(':') + 1);
            rule.m_times = -1;
            config.m_faults.push_back(rule);
        }
        else if (option == "--delay-text" && SplitRule(value, first, second, rest))
        {
            rule.m_method = first;
            rule.m_action = FaultAction::DELAY;
            rule.m_textContains = second;
            // The milliseconds are the third part here but the second in --delay, where no text
            // stands between the method and the time.
            rule.m_delayMs = std::atoi(rest.c_str());
            rule.m_times = -1;
            config.m_faults.push_back(rule);
        }
        else if (option == "--run-text" && (std::string::npos != value.rfind(':')))
        {
            // Split at the last colon, unlike the rules above, so the text may contain colons:
            // "select 'a:b':200" holds the text "select 'a:b'" and the number 200.
            config.m_heldRuns.emplace_back(value.substr(0, value.rfind(':')),
                                           std::atoi(value.substr(value.rfind(':') + 1).c_str()));
        }
        else if (option == "--delay" && SplitRule(value, first, second, rest))
        {
            rule.m_method = first;
            rule.m_action = FaultAction::DELAY;
            rule.m_delayMs = std::atoi(second.c_str());
            rule.m_times = -1;
            config.m_faults.push_back(rule);
        }
        else if (option == "--drop-after" && SplitRule(value, first, second, rest))
        {
            rule.m_method = first;
            rule.m_action = FaultAction::DROP_CONNECTION;
            rule.m_skip = std::atoi(second.c_str());
            // m_times isn't set here, nor in the other rules that drop a connection or spoil a
            // reply: they keep the default of FaultRule, while the error and delay rules set it
            // themselves.
            config.m_faults.push_back(rule);
        }
        else if (option == "--drop-after-text" && SplitRule(value, first, second, rest))
        {
            // The first METHOD call (with +N, the one after N more) after one whose text holds
            // TEXT (the rest after a colon) loses its connection and its session.
            const std::size_t plus = first.find('+');
            rule.m_method = first.substr(0, plus);
            // "FetchResults+2:select 1" gives the method "FetchResults" and a skip of 2; without a
            // plus sign the whole first part is the method and the skip is 0.
            rule.m_skip = (std::string::npos == plus) ? 0 : std::atoi(first.c_str() + plus + 1);
            rule.m_action = FaultAction::DROP_CONNECTION;
            rule.m_isSessionLost = true;
            // Puts back the colon that SplitRule removed: for the text "a:b" second is "a" and
            // rest is "b", and the rule looks for "a:b".
            rule.m_afterText = rest.empty() ? second : second + ":" + rest;
            config.m_faults.push_back(rule);
        }
        else if (option == "--drop" || option == "--malformed")
        {
            rule.m_method = value;
            rule.m_action = option == "--drop" ? FaultAction::DROP_CONNECTION : FaultAction::MALFORMED_REPLY;
            config.m_faults.push_back(rule);
        }
        else
        {
            // Also reached by a known option whose value failed the test in its own condition,
            // such as --fail without a colon.
            Usage();
            return 2;
        }
    }
    // Done after the loop, so the result doesn't depend on the order of --spark-release and
    // --server-version.
    if ((SparkRelease::SPARK_4_3 == config.m_sparkRelease) && !isVersionGiven)
    {
        config.m_dbmsVersion = "4.3.0";
    }

    // The stop signals are blocked before any thread starts, so every thread inherits the mask and
    // only sigwait below takes them: a handler could run on a worker thread and leave this one
    // waiting for ever.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (requestLogFile.empty())
    {
        // Nothing reads the log: keep no entry.
        config.m_requestLogLimit = 0;
    }
    // Built after the last change to config and after the signals are blocked; both have to stay
    // above this line.
    TestServer server(config);
    try
    {
        server.Start();
    }
    catch (const std::exception& e)
    {
        std::cerr << "gravlin-testserver: " << e.what() << "\n";
        // A failed start returns before the logs are written, so neither log file is created or
        // emptied.
        return 1;
    }
    // The port is asked of the server once it has started and isn't read from config. std::endl
    // flushes, so a program reading this line through a pipe gets it at once and not when a buffer
    // fills.
    std::cout << "listening on " << config.m_host << ":" << server.GetPort() << std::endl;
    int signal = 0;
    // sigwait returns 0 once it has taken one of the blocked signals; any other result is an
    // error, and the wait is repeated.
    while (0 != sigwait(&stopSignals, &signal))
    {
    }
    // Both logs are written after the stop, and their files are opened without append mode, so
    // they replace the contents of an earlier run.
    server.Stop();
    if (!httpLogFile.empty())
    {
        // Over HTTP, the head of every request as received, each ending with its empty line.
        std::ofstream log(httpLogFile);
        for (const HttpExchange& exchange : config.m_http.m_state->Exchanges())
        {
            log << exchange.m_head;
        }
    }
    if (!requestLogFile.empty())
    {
        std::ofstream log(requestLogFile);
        server.GetRequestLog().WriteRecords(log);
    }
    return 0;
}
