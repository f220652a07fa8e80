#include "DSI/Client/DSIResultSetColumns.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/IColumn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIResultSetColumns::DSIResultSetColumns(bool in_ownsColumns) : m_ownsColumns(in_ownsColumns)
{
    m_columns.reserve(10);
}

DSIResultSetColumns::~DSIResultSetColumns()
{
    RemoveAllColumns();
}

IColumn* DSIResultSetColumns::GetColumn(talvo_uint16 in_columnNum) const
{
    if (in_columnNum >= m_columns.size())
    {
        DSIColumnErrors::ThrowInvalidColumnNum(in_columnNum);
    }
    return m_columns[in_columnNum];
}

talvo_uint16 DSIResultSetColumns::GetColumnCount() const
{
    return static_cast<talvo_uint16>(m_columns.size());
}

void DSIResultSetColumns::LogColumns(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    TALVO_LOG_FUNCTION_ENTRANCE(in_log, "Talvo::DSI", "DSIResultSetColumns", "LogColumns");
    for (const IColumn* column : m_columns)
    {
        column->LogColumn(in_log);
    }
}

IColumn* DSIResultSetColumns::GetColumn(const std::string& in_name) const
{
    return GetColumn(talvo_wstring(in_name));
}

IColumn* DSIResultSetColumns::GetColumn(const talvo_wstring& in_name) const
{
    return m_columns[GetColumnIndex(in_name)];
}

talvo_uint16 DSIResultSetColumns::GetColumnIndex(const std::string& in_name) const
{
    return GetColumnIndex(talvo_wstring(in_name));
}

talvo_uint16 DSIResultSetColumns::GetColumnIndex(const talvo_wstring& in_name) const
{
    talvo_wstring name;
    for (talvo_size_t i = 0; i < m_columns.size(); ++i)
    {
        m_columns[i]->GetName(name);
        if (name == in_name)
        {
            return static_cast<talvo_uint16>(i);
        }
    }
    DSIColumnErrors::ThrowInvalidColumnName(in_name);
}

template <typename Insert>
void DSIResultSetColumns::InsertOrRelease(IColumn* in_newColumn, Insert in_insert)
{
    try
    {
        // A list holds at most 65535 columns: counts and indexes are 16-bit.
        TALVO_ASSERT(m_columns.size() < 0xFFFF);
        in_insert();
    }
    catch (...)
    {
        if (m_ownsColumns)
        {
            delete in_newColumn;
        }
        TALVO_RETHROW();
    }
}

void DSIResultSetColumns::AddColumn(IColumn* in_newColumn)
{
    TALVO_ASSERT(in_newColumn);
    InsertOrRelease(in_newColumn, [&]() { m_columns.push_back(in_newColumn); });
}

void DSIResultSetColumns::AddColumn(AutoPtr<IColumn> in_newColumn)
{
    TALVO_ASSERT(m_ownsColumns);
    TALVO_ASSERT(in_newColumn.Get());
    IColumn* column = in_newColumn.Detach();
    InsertOrRelease(column, [&]() { m_columns.push_back(column); });
}

void DSIResultSetColumns::InsertColumn(IColumn* in_newColumn, talvo_uint16 in_position)
{
    TALVO_ASSERT(in_newColumn);
    const talvo_size_t position = (in_position < m_columns.size()) ? in_position : m_columns.size();
    InsertOrRelease(in_newColumn, [&]() { m_columns.insert(m_columns.begin() + position, in_newColumn); });
}

IColumn* DSIResultSetColumns::RemoveColumn(talvo_uint16 in_columnNum)
{
    IColumn* column = GetColumn(in_columnNum);
    m_columns.erase(m_columns.begin() + in_columnNum);
    return column;
}

void DSIResultSetColumns::RemoveAllColumns()
{
    if (m_ownsColumns)
    {
        for (IColumn* column : m_columns)
        {
            delete column;
        }
    }
    m_columns.clear();
}
}
}
