#pragma once
// Operands for the expression tests: a value of a fixed-size type or of character bytes per row,
// or NULL, that counts its retrievals and may throw.

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"

#include "ETreeTestNodes.h"

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>
#include <optional>
#include <string>

namespace ScriptedOperands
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

    /// The order of two texts by the binary collation's rule, found independently: trailing
    /// blanks and tabs do not count, then the bytes as unsigned numbers decide.
    inline int CollatedOrder(std::string in_left, std::string in_right)
    {
        for (std::string* text : {&in_left, &in_right})
        {
            while (!text->empty() && ((' ' == text->back()) || ('\t' == text->back())))
            {
                text->pop_back();
            }
        }
        return in_left.compare(in_right);
    }

    inline Support::AutoPtr<Support::SqlTypeMetadata> MetadataOf(talvo_int16 in_sqlType, bool in_isUnsigned)
    {
        InstallValueTypes();
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType,
                                                                                              in_isUnsigned);
    }

}

namespace ScriptedOperands
{
    template <typename T>
    void WriteScripted(Support::SqlData& io_data, const T& in_value)
    {
        *static_cast<T*>(io_data.GetBuffer()) = in_value;
    }

    inline void WriteScripted(Support::SqlData& io_data, const std::string& in_text)
    {
        io_data.SetLength(static_cast<talvo_uint32>(in_text.size()));
        if (!in_text.empty())
        {
            std::memcpy(io_data.GetBuffer(), in_text.data(), in_text.size());
        }
    }

    /// A one-column relation of scripted rows (NULL where empty). It counts moves, column reads
    /// and the notifications of its one listener, if registered; Reset rewinds it.
    template <typename T>
    class ScriptedColumn : public InertRelation
    {
    public:
        explicit ScriptedColumn(std::vector<std::optional<T>> in_rows, bool in_withListener = false)
            : m_rows(std::move(in_rows))
        {
            if (in_withListener)
            {
                RegisterCacheInvalidationListener(&m_listener);
            }
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        void Open(const ETRelationalExpr::Context&) override { m_isOpen = true; }
        bool IsOpen() override { return m_isOpen; }
        void Close() override { m_isOpen = false; }
        void Reset() override { m_next = 0; }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            EXPECT_EQ(0, in_column);
            ++m_reads;
            const std::optional<T>& row = m_rows.at(m_next - 1);
            Support::SqlData* data = io_request.GetSqlData();
            if (!row)
            {
                data->SetNull(true);
                return false;
            }
            WriteScripted(*data, *row);
            return false;
        }

        /// The notifications so far, the one after the last move included.
        int Notifications()
        {
            CountNotification();
            return m_notifications;
        }

        std::vector<std::optional<T>> m_rows;
        size_t m_next = 0;
        int m_moves = 0;
        int m_reads = 0;
        bool m_isOpen = false;

    protected:
        bool DoMove(const ETMoveRequest& in_request) override
        {
            EXPECT_EQ(DSI::DSI_DIR_NEXT, in_request.GetDirection());
            EXPECT_EQ(0, in_request.GetOffset());
            CountNotification();
            ++m_moves;
            if (m_next < m_rows.size())
            {
                ++m_next;
                return true;
            }
            m_next = m_rows.size() + 1;
            return false;
        }

    private:
        class Listener : public ETCacheInvalidationListener
        {
        public:
            Listener() : ETCacheInvalidationListener(false) {}
        };

        void CountNotification()
        {
            if (m_listener.IsInvalidated())
            {
                ++m_notifications;
                m_listener.SetInvalidated(false);
            }
        }

        Listener m_listener;
        int m_notifications = 0;
    };
}
