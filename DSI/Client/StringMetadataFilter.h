#pragma once
// Base of the catalog filters that compare character values.

#include "DSI/Client/DSIMetadataFilter.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class IWStringConverter;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;

    /// Text in a given encoding: a byte count and the bytes (none for a NULL text).
    struct EncodedString
    {
        talvo_uint64 m_length = 0;
        Support::AutoArrayPtr<unsigned char> m_bytes;
    };

    /// Owns an SQL_WVARCHAR (wide) or SQL_VARCHAR value buffer made by the connection's factories;
    /// the row source writes each row's value into it in m_encoding.
    class StringMetadataFilter : public DSIMetadataFilter
    {
    public:
        ~StringMetadataFilter() override;

        Support::SqlData* GetSqlData() const override;

        /// in_value in in_encoding through in_converter; a NULL value gives no bytes. A conversion
        /// that does not fit the converter's own upper bound fails an assertion.
        static EncodedString ConvertToEncoding(
            const Support::talvo_wstring& in_value,
            Support::EncodingType in_encoding,
            const Support::IWStringConverter& in_converter);

    protected:
        /// in_connection (not owned, kept) supplies the metadata and data factories.
        StringMetadataFilter(IConnection* in_connection, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

        /// Whether the buffer holds the SQL NULL value.
        bool IsValueNull() const;

        /// The current value as text; the empty string for a value of length 0.
        Support::talvo_wstring ReadValueAsText() const;

        bool IsWide() const;

        /// The process-wide wide-string converter; its absence fails the assertion "converter".
        static const Support::IWStringConverter& GetConverter();

        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<Support::SqlData> m_sqlData;
        Support::EncodingType m_encoding;
        IConnection* m_connection;
    };
}
}
