#pragma once
// What the GROUP BY tests share: column types, reading one cell of a group, and comparing the
// groups read with those computed in the test.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <type_traits>

namespace GroupTest
{
    using namespace Talvo;

    /// A type of in_sqlType; character and binary types hold 2000 bytes.
    inline Support::AutoPtr<Support::SqlTypeMetadata> Type(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, false);
        if (type->IsCharacterOrBinaryType())
        {
            type->SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
            type->SetOctetLength(2000);
            type->SetColumnSize(2000);
        }
        type->SetIsUnsigned(in_isUnsigned);
        return type;
    }

    inline void AddColumn(DSI::DSIResultSetColumns& io_columns, Support::AutoPtr<Support::SqlTypeMetadata> in_type)
    {
        io_columns.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            std::move(in_type), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
    }

    /// Column in_column of io_source's current group read whole as a T (text as bytes).
    template <typename T, typename SourceT>
    std::optional<T> Cell(SourceT& io_source, talvo_uint16 in_column, const DSI::IColumn& in_type)
    {
        Support::DataRequest request(*in_type.GetMetadata(), true);
        request.SetMaxSize(-1);
        request.GetSqlData()->SetNull(false);
        EXPECT_FALSE(io_source.RetrieveData(in_column, request));
        Support::SqlData* data = request.GetSqlData();
        if (data->IsNull())
        {
            return std::nullopt;
        }
        if constexpr (std::is_same<T, std::string>::value)
        {
            return std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
        }
        else
        {
            return *static_cast<const T*>(data->GetBuffer());
        }
    }

    /// Every expected group is read with its values, and no other; in_show names a key.
    template <typename KeyT, typename GroupT, typename ShowT>
    void ExpectSameGroups(const std::map<KeyT, GroupT>& in_expected, const std::map<KeyT, GroupT>& in_actual,
                          ShowT in_show)
    {
        EXPECT_EQ(in_expected.size(), in_actual.size());
        for (const auto& expected : in_expected)
        {
            const auto actual = in_actual.find(expected.first);
            if (in_actual.end() == actual)
            {
                ADD_FAILURE() << "missing group " << in_show(expected.first);
                continue;
            }
            EXPECT_TRUE(expected.second == actual->second) << "group " << in_show(expected.first);
        }
    }
}
