// The bulk converters of the six text types.

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"

namespace Talvo
{
namespace DSI
{
namespace Impl
{
namespace
{
    struct BulkTextMaker
    {
        IConnection& m_connection;
        const Support::SqlTypeMetadata& m_sqlMetadata;
        const Support::SqlCTypeMetadata& m_cMetadata;

        template <typename F>
        Support::ISqlToCBulkConverter* Make()
        {
            return new Support::SqlToCBulkConverter<F>(m_sqlMetadata, m_cMetadata, &m_connection);
        }
    };
}

    Support::AutoPtr<Support::ISqlToCBulkConverter> BuildTextSqlToCBulkConverter(
        IConnection& in_connection, const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata)
    {
        BulkTextMaker maker{in_connection, in_sqlMetadata, in_cMetadata};
        return Support::AutoPtr<Support::ISqlToCBulkConverter>(
            Support::SelectTextConverter<Support::ISqlToCBulkConverter*>(in_sqlMetadata, in_cMetadata, maker));
    }

    SqlToCBulkRowList GetCharacterSqlToCBulkRows()
    {
        return ListOf(Support::SqlToCConverterRows<SqlToCBulkPolicy>::CHARACTER);
    }
}
}
}
