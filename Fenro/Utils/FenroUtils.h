#pragma once
// Operations the whole driver layer shares: product information, quoting and escaping for the
// server's SQL, catalog search arguments, lists and buffers.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IParameterSource;
}

namespace DriverSupport
{
    class DSHttpProxyProperties;
    class DSSSLProperties;
    class DSUidPwdProperties;
    struct DSEncryptionProperties;
}

namespace Fenro
{
    class FenroSettings;

    /// The synthetic catalog name that stands for the server's only catalog.
    constexpr const char* FENRO_CATALOG = "SPARK";
    constexpr const char* FENRO_DEFAULT_DATABASE = "default";

    /// Column remarks: catalog, schema, table, column to the remark.
    typedef std::map<Support::talvo_wstring, Support::talvo_wstring> FenroColumnRemarkMap;
    typedef std::map<Support::talvo_wstring, FenroColumnRemarkMap> FenroTableRemarkMap;
    typedef std::map<Support::talvo_wstring, FenroTableRemarkMap> FenroSchemaRemarkMap;
    typedef std::map<Support::talvo_wstring, FenroSchemaRemarkMap> FenroColumnRemarksTable;

    class FenroUtils
    {
    public:
        /// Registers the product information, choosing the driver-wide ini file by the driver
        /// name: ".ocigravlin.ini" through "OCIGRAVLININI" for a name containing " OCI ",
        /// ".gravlin.ini" through "GRAVLININI" otherwise.
        static void SetProductInfo();

        /// Whether a driver name names the OCI edition: it contains " OCI " with both blanks.
        static bool IsOciEditionName(const Support::talvo_wstring& in_driverName);

        /// out = quote, text, quote, with the text escaped by the server's rules for that quote:
        /// inside back quotes (identifiers) and double quotes a quote is doubled; single quotes
        /// give the literal of WriteStringLiteral in the server's usual reading. Any other quote
        /// text is doubled inside. An empty quote text copies the text unchanged.
        static void EscapeQuotesAndSurroundWithQuotes(
            const std::string& in_text,
            const std::string& in_quote,
            std::string& out_text);

        /// The identifier between back quotes. A name holding "${" is refused (ErrorException,
        /// "FenroNameHoldsVariableReference"): the server substitutes ${...} inside back quotes
        /// too, and no escape there breaks it.
        static void EscapeBackQuotesAndSurroundWithBackQuotes(const std::string& in_text, std::string& out_text);

        /// Follows a statement the session ran: SET spark.sql.parser.escapedStringLiterals=true
        /// or false (the key in that case, as the server reads it) sets m_isEscapedStringLiterals,
        /// a RESET of it or of every key clears it.
        static void NoteSessionSetting(const std::string& in_statement, FenroSettings& io_settings);

        /// Throws "FenroNameHoldsVariableReference" when the name holds "${".
        static void CheckNameForServer(const std::string& in_name);

        /// out = the value as one string literal that the server reads back as the value, whatever
        /// its variable substitution, for any place of a literal. In the server's usual reading a
        /// backslash and an apostrophe get a backslash, and a dollar sign before a brace is
        /// written \u0024; read as written (in_isReadAsWritten: spark.sql.parser.escapedStringLiterals)
        /// no escape holds, so a value with a quote of each kind or "${" goes as the adjacent
        /// literals of WriteStringConstant, and one ending in a lone backslash has no form:
        /// ErrorException "FenroLiteralEndsInBackslash".
        static void WriteStringLiteral(const std::string& in_value, bool in_isReadAsWritten, std::string& out_text);

        /// out = the value as a string constant of an expression, which may be adjacent literals
        /// that the server joins, none with an escape (the server unescapes a literal in time
        /// that grows with the square of its escapes): each ends before a quote of its own kind,
        /// the next taking the other quote, and between "$" and "{". In the usual reading they
        /// are raw literals (r'...', backslashes as written); read as written, plain ones, and a
        /// value ending in a lone backslash has no form (as WriteStringLiteral). A value without
        /// a backslash, an apostrophe or a dollar sign is one plain literal.
        static void WriteStringConstant(const std::string& in_value, bool in_isReadAsWritten, std::string& out_text);

        /// The literal name as a search pattern that matches only itself: with in_escape (not
        /// NULL) the escape is doubled and "_" and "%" get it in front; with a NULL escape the
        /// backslash plays that part. NULL stays NULL.
        static Support::talvo_wstring EscapeCatalogFunctionFilter(
            const Support::talvo_wstring& in_name,
            const Support::talvo_wstring& in_escape);

        /// A search pattern (the backslash its escape) as the server's catalog calls read it:
        /// Spark turns "%" and "_" into a regular expression, so the expression's own characters
        /// { } ( ) + ? $ . * go each in a character class of its own ("[{]"), and ^ [ ] as any
        /// one character (".", a wider match that the application's pattern narrows again); a
        /// backslash and the character after it go as they are, and so does "|", which Spark
        /// reads before the expression.
        static std::string WriteServerSearchPattern(const std::string& in_pattern);

        /// The search argument sent to the server (whose escape is the backslash): an identifier
        /// is escaped as a literal name; a pattern with another escape character is translated
        /// to backslash escapes; otherwise the name is sent as it is. NULL stays NULL.
        static Support::talvo_wstring GenerateCatalogFunctionFilter(
            const Support::talvo_wstring& in_name,
            const Support::talvo_wstring& in_escape,
            bool in_isIdentifier);

        /// out = text with each character of the map replaced by its text; an empty text leaves
        /// out untouched.
        static void EscapeCharactersInString(
            const std::map<char, std::string>& in_escapes,
            const std::string& in_text,
            std::string& out_text);

        /// Two lower-case hexadecimal digits per byte; an empty input leaves out untouched.
        static void EncodeToHex(const std::string& in_bytes, std::string& out_text);

        /// A statement for the log: "set key=value" as "set key=*****", since server-side
        /// property values can be credentials; any other statement as it is.
        static std::string MaskSetStatementValue(const std::string& in_statement);

        /// Path join: one separator between the two texts unless either side already has it.
        static void Concat(std::string& io_text, const std::string& in_other, char in_separator);

        /// Percent-encodes each segment of the '/'-separated in_path (every byte but the
        /// unreserved letters, digits, "-", ".", "_" and "~"), keeping the separators; an empty
        /// path leaves out_path unchanged.
        static void UrlEncodePath(const std::string& in_path, std::string& out_path);

        /// The non-empty comma-separated items of the text, appended (or, with in_atFront,
        /// inserted at the front one by one, so that they stand in reverse order).
        static void ExtractCommaSeparatedList(
            const std::string& in_text,
            std::vector<std::string>& io_items,
            bool in_atFront);

        /// One token of a buffer, from io_cursor up to the separator (or the last character
        /// inclusive); the cursor moves past it. Past in_last only the start is set.
        static void NextToken(
            const char*& io_cursor,
            const char*& out_start,
            talvo_uint32& out_length,
            const char* in_last,
            char in_separator);

        /// Equal non-empty buffers of equal length.
        static bool IsEqual(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                            talvo_uint32 in_rightLength);

        /// Cuts the message to "ErrMsgMaxLen" bytes when that is not 0.
        static void RestrictErrMessageLen(std::string& io_message, const FenroSettings& in_settings);

        /// The catalog to use on the server for an application's catalog (may be NULL).
        static void RectifyCatalogName(
            const Support::talvo_wstring& in_catalog,
            const std::string& in_currentCatalog,
            std::string& out_catalog,
            const FenroSettings& in_settings,
            Support::ILogger& in_logger);

        /// Stores a copy of the remark; nothing when io_remarks is null.
        static void AddColumnRemark(
            const Support::talvo_wstring& in_catalog,
            const Support::talvo_wstring& in_schema,
            const Support::talvo_wstring& in_table,
            const Support::talvo_wstring& in_column,
            const Support::talvo_wstring& in_remark,
            FenroColumnRemarksTable* io_remarks);

        /// The same for UTF-8 texts.
        static void AddColumnRemark(
            const std::string& in_catalog,
            const std::string& in_schema,
            const std::string& in_table,
            const std::string& in_column,
            const std::string& in_remark,
            FenroColumnRemarksTable* io_remarks);

        /// Moves one table's remarks into io_columns (column to remark) and removes the table
        /// from the remarks table; an absent table changes nothing.
        static void RetrieveColumnRemarks(
            FenroColumnRemarksTable& io_remarks,
            const std::string& in_catalog,
            const std::string& in_schema,
            const std::string& in_table,
            FenroColumnRemarkMap& io_columns);

        // ---- Native parameters ----

        /// The server's type name of a parameter ("DECIMAL(10,2)", "INTERVAL DAY", "STRING", ...).
        static std::string GetParameterTypeAsString(DSI::IParameterSource& in_source);

        /// The parameter's value as UTF-8 text, unquoted (it travels in its own field); throws
        /// "FenroUnknownType" for a type it cannot render.
        static std::string GetParameterValueAsString(DSI::IParameterSource& in_source);

        /// The number of "?" parameter markers in a statement, read by the server's rules: none
        /// inside string literals (single or double quotes, backslash escapes), back-quoted
        /// identifiers (a doubled back quote stands for one), "--" comments or "/* */" comments
        /// (which nest).
        static talvo_uint64 CountParameterMarkers(const std::string& in_statement);

        // ---- Keywords reported through SQL_KEYWORDS ----

        /// out = the server's keywords for its Hive version (m_hiveMajorVersion and
        /// m_hiveMinorVersion), without type names and ODBC reserved words.
        static void GetKeywordsString(const FenroSettings& in_settings, Support::talvo_wstring& out_keywords);

        /// The "Keywords" setting cleaned: comma-separated items (an empty item ends the list)
        /// trimmed, de-duplicated, without ODBC reserved words (exact case), sorted.
        static void RemoveODBCReservedWords(Support::talvo_wstring& io_keywords);

        static void EraseKeywords(std::set<std::string>& io_keywords, const std::set<std::string>& in_toRemove);

        /// The words in byte order joined by "," without blanks.
        static std::string ConvertToKeywordsString(const std::set<std::string>& in_keywords);

        // ---- Built-in product settings and what derives from them ----

        /// "dsn-auth-mech" when it names a mechanism (0 to 13), 2 for any other value; without
        /// it 0 for the OCI edition, else 2.
        static talvo_int32 GetBrandingSpecificDefaultAuthMech();

        /// Whether the named boolean product setting exists; its value in out_value.
        static bool GetBrandingSpecificBooleanSetting(const std::string& in_name, bool& out_value);

        static bool IsOciDriver();
        static talvo_int32 GetDefaultStringColumnLengthDefault();
        static bool IsEnableNativeParameterizedQueryByDefault();
        static bool IsSupportLocalFilesystem();
        static bool IsSupportMaprSASL();
        static bool IsSupportOAuthClientCredentialsAuthMechs() { return true; }
        static bool IsAllowDriverSimulatedTempTable() { return false; }
        static bool IsSuppressServiceDiscoveryMode();
        static bool IsSuppressKSDMServiceDiscovery();

        /// Whether the edition offers a service-discovery mode (0 always).
        static bool IsSupportServiceDiscoveryMode(talvo_int32 in_mode);

        /// "0" or "No Service Discovery", "ZooKeeper", "KSDM"; anything else, or a mode the
        /// edition does not offer, gives 0 with a warning.
        static talvo_int32 ConvertStrToServiceDiscoveryMode(
            const Support::talvo_wstring& in_text,
            Support::ILogger& in_logger,
            Support::CaseInsensitiveBehaviour in_behaviour);

        /// Mode 0 when the edition suppresses service discovery.
        static void RectifyServiceDiscoveryModeBasedOnDriverBranding(talvo_int32& io_mode);

        /// Makes mechanism, transport and TLS consistent. TLS may be switched on by the
        /// mechanism, never off when it was asked for; with in_logger, a password, Basic
        /// credentials or a token that will travel without TLS is warned about.
        static void RectifyConnectionSettings(
            talvo_int32 in_serverType,
            talvo_int32& io_authMech,
            talvo_int32& io_transportMode,
            bool& io_isSslEnabled,
            Support::ILogger* in_logger = nullptr);

        /// Mechanisms 5 and 6 become 3.
        static void RemapHDInsightAuthMechs(talvo_int32& io_authMech);

        /// Cancels run on their own request: HTTP transport with asynchronous cancellation on.
        static bool IsCancelQueryAsynchronously(const FenroSettings& in_settings);

        static bool IsAzureCloud(const std::string& in_host);
        static bool IsVelmoraCloud(const std::string& in_host);

        /// Deciphers a hexadecimal encrypted password in place (an empty text stays empty).
        static bool DecryptPassword(std::string& io_text);

        static const DriverSupport::DSUidPwdProperties& GetUidPwdProps();
        static const DriverSupport::DSUidPwdProperties& GetKsdmUidPwdProps();
        static const DriverSupport::DSUidPwdProperties& GetJwtClientIdProps();
        static const DriverSupport::DSSSLProperties& GetSslProps();
        static const DriverSupport::DSSSLProperties& GetKsdmSslProps();
        static const DriverSupport::DSHttpProxyProperties& GetHttpProxyProps();

        /// The pass phrase and salt of stored secrets: from the driver-wide settings
        /// "CredentialKeyFile" (an owner-only file: pass phrase on the first line, salt on the
        /// second) or "CredentialPassPhrase" and "CredentialSalt", else the built-in defaults, so
        /// that values stored before still read. Throws for a key file others can read.
        static const DriverSupport::DSEncryptionProperties& GetEncryptionProps();

        /// The pass phrase and salt of an owner-only key file; throws "FenroCredentialKeyFileError"
        /// (naming the file, never its content) for a file others can read or that lacks a line.
        static void ReadCredentialKeyFile(const std::string& in_path, std::string& out_passPhrase,
                                          std::string& out_salt);

        FenroUtils() = delete;
    };
}
}
