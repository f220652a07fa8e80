#pragma once
// Operands for the comparison tests: a value of a fixed-size type or of character bytes per row,
// or NULL, that counts its retrievals and may throw.

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"

#include "../ETreeTestNodes.h"

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>
#include <optional>
#include <string>

namespace ComparisonTest
{
    using namespace ETreeTest;

    // A value of type T per row, or NULL; it counts its retrievals and may throw.
    template <typename T>
    class ScriptedValue : public CountingValue
    {
    public:
        explicit ScriptedValue(std::optional<T> in_value, int* io_destroyed = nullptr)
            : CountingValue(io_destroyed), m_value(std::move(in_value))
        {
        }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            ++m_retrievals;
            if (m_throw)
            {
                throw std::runtime_error("retrieval failed");
            }
            Support::SqlData* data = io_request.GetSqlData();
            if (!m_value)
            {
                data->SetNull(true);
                return false;
            }
            *static_cast<T*>(data->GetBuffer()) = *m_value;
            return false;
        }

        std::optional<T> m_value;
        int m_retrievals = 0;
        bool m_throw = false;
    };

    // Character bytes per row, or NULL; an empty value may come without storage.
    class ScriptedText : public ScriptedValue<char>
    {
    public:
        explicit ScriptedText(std::optional<std::string> in_text, bool in_withoutStorage = false)
            : ScriptedValue<char>(std::nullopt), m_text(std::move(in_text)), m_withoutStorage(in_withoutStorage)
        {
        }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            ++m_retrievals;
            Support::SqlData* data = io_request.GetSqlData();
            if (!m_text)
            {
                data->SetNull(true);
                return false;
            }
            if (m_withoutStorage)
            {
                static_cast<Support::SqlVarLengthOwnedType*>(data)->SetBuffer(Support::AutoArrayPtr<unsigned char>(), 0);
                return false;
            }
            data->SetLength(static_cast<talvo_uint32>(m_text->size()));
            if (!m_text->empty())
            {
                std::memcpy(data->GetBuffer(), m_text->data(), m_text->size());
            }
            return false;
        }

        std::optional<std::string> m_text;
        bool m_withoutStorage;
    };

    inline Support::AutoPtr<Support::SqlTypeMetadata> MetadataOf(talvo_int16 in_sqlType, bool in_isUnsigned)
    {
        InstallValueTypes();
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType,
                                                                                              in_isUnsigned);
    }

}
