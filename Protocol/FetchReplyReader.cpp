/*
 * Decodes a FetchResults reply from a memory window that is reused between replies, checking
 * lengths and counts against the message and memory limits before making room for them. ReadReply
 * and ReadReplyFromMemory build a FetchReplyProtocol and pass it to ReadEnvelope, which checks the
 * header and runs the generated decoder; the read specialisations for the row set and some column
 * types take over inside it. With a FetchReplyStore, text goes into flat per-column buffers, and
 * TakeForReuse moves a finished reply's lists back for the next one. The row-set reader must set
 * the current column before a column is read, as it selects the text buffer.
 */
#include "Protocol/FetchReplyReader.h"

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIService.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/protocol/TVirtualProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cstring>
#include <limits>

using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Protocol
{
    namespace
    {
        // Bytes asked of the transport at a time: one read call brings many values.
        constexpr size_t WINDOW_BYTES = 256 * 1024;

        // The store of the innermost FetchReplyStoreScope on this thread, null outside any scope.
        // The pointer is borrowed: the scope neither creates nor deletes the store.
        thread_local FetchReplyStore* t_currentStore = nullptr;

        /// The unsigned integer of a wire number's size, and its byte swap.
        template <size_t N>
        struct WireBits;
        template <>
        struct WireBits<2>
        {
            typedef uint16_t Type;
            // The swap is unconditional, so it yields the wire's value on a little-endian host.
            // The wire bytes 01 02 load there as 0x0201 and swap to 0x0102, which is 258.
            static Type Swap(Type in_bits) { return __builtin_bswap16(in_bits); }
        };
        template <>
        struct WireBits<4>
        {
            typedef uint32_t Type;
            static Type Swap(Type in_bits) { return __builtin_bswap32(in_bits); }
        };
        template <>
        struct WireBits<8>
        {
            typedef uint64_t Type;
            static Type Swap(Type in_bits) { return __builtin_bswap64(in_bits); }
        };
    }

    /// The binary protocol over the reply's bytes in memory: every read is a bounds check on the
    /// window and a copy, inlined into the generated decoder that is instantiated for this type.
    /// When the window runs out it is refilled from the transport, never past what the message
    /// still needs, so nothing of a later exchange is read.
    class FetchReplyProtocol : public apache::thrift::protocol::TVirtualProtocol<FetchReplyProtocol>
    {
    public:
        /// Column index while no column of a row set is being read.
        static constexpr size_t NO_COLUMN = static_cast<size_t>(-1);

        // The unread bytes start as in_bytes to in_bytes + in_size; with null and 0 the first read
        // goes straight to Refill. A null in_source means those bytes are the whole message. The
        // budget is set here once and never refilled, so one protocol object serves one reply.
        FetchReplyProtocol(std::shared_ptr<TTransport> in_transport,
                           TTransport* in_source,
                           std::vector<uint8_t>* io_window,
                           const uint8_t* in_bytes,
                           size_t in_size,
                           int64_t in_maxMessageBytes,
                           FetchReplyStore* in_store)
            : TVirtualProtocol(std::move(in_transport)),
              m_source(in_source),
              m_window(io_window),
              m_pos(in_bytes),
              m_end(in_bytes + in_size),
              m_pulledBytes(static_cast<int64_t>(in_size)),
              m_maxMessageBytes(in_maxMessageBytes),
              m_remainingBudget(MEMORY_BUDGET_FACTOR * in_maxMessageBytes),
              m_store(in_store),
              m_currentColumn(NO_COLUMN)
        {
            // Bytes handed in already count as pulled, so a reply in memory that is too long is
            // refused here, before any of it is decoded.
            if (m_pulledBytes > m_maxMessageBytes)
            {
                throw ReplyTooLargeException(m_maxMessageBytes);
            }
        }

        uint32_t readMessageBegin(std::string& out_name, TMessageType& out_type, int32_t& out_seqid)
        {
            // The first four bytes tell the two header forms apart. The versioned form has its top
            // bit set and so reads as negative; a value of 0 or more is the length of the name in
            // the older form.
            int32_t size = 0;
            readI32(size);
            if (size < 0)
            {
                using Binary = apache::thrift::protocol::TBinaryProtocolT<TTransport>;
                // The upper half carries the version and the lowest byte the message type:
                // 0x80010002 gives version 0x80010000 and type 2, a reply.
                const int32_t version = size & static_cast<int32_t>(Binary::VERSION_MASK);
                if (version != static_cast<int32_t>(Binary::VERSION_1))
                {
                    throw TProtocolException(TProtocolException::BAD_VERSION, "Bad version identifier");
                }
                out_type = BoundedBinaryProtocol::ToMessageType(size & 0x000000ff);
                readString(out_name);
                readI32(out_seqid);
            }
            else
            {
                // The older header: the name's length first, then the type byte.
                ReadStringBody(out_name, size);
                int8_t type = 0;
                readByte(type);
                out_type = BoundedBinaryProtocol::ToMessageType(type);
                readI32(out_seqid);
            }
            // The envelope reader ignores the byte counts that decoding returns, so many of the
            // methods here return 0 in place of a real count.
            return 0;
        }
        uint32_t readMessageEnd() { return 0; }
        uint32_t readStructBegin(std::string&) { return 0; }
        uint32_t readStructEnd() { return 0; }
        uint32_t readFieldEnd() { return 0; }
        uint32_t readListEnd() { return 0; }
        uint32_t readSetEnd() { return 0; }
        uint32_t readMapEnd() { return 0; }

        uint32_t readFieldBegin(std::string&, TType& out_fieldType, int16_t& out_fieldId)
        {
            int8_t type = 0;
            readByte(type);
            // A stop byte ends the struct and has no field id after it. Reading an id here would
            // eat two bytes of whatever follows the struct.
            if (__builtin_expect(apache::thrift::protocol::T_STOP == type, 0))
            {
                out_fieldType = apache::thrift::protocol::T_STOP;
                out_fieldId = 0;
                return 0;
            }
            // Stop has been dealt with above, so from here on it is not an accepted type.
            out_fieldType = BoundedBinaryProtocol::ToWireType(type, false);
            readI16(out_fieldId);
            return 0;
        }

        uint32_t readListBegin(TType& out_elemType, uint32_t& out_size) { return ReadCollectionBegin(out_elemType, out_size, 0); }
        uint32_t readSetBegin(TType& out_elemType, uint32_t& out_size)
        {
            return ReadCollectionBegin(out_elemType, out_size, BoundedBinaryProtocol::MAP_NODE_OVERHEAD);
        }
        // Reads the six header bytes first, then checks them. Both type bytes must name a value
        // type, even when the count is 0.
        uint32_t readMapBegin(TType& out_keyType, TType& out_valType, uint32_t& out_size)
        {
            int8_t keyType = 0;
            int8_t valType = 0;
            int32_t count = 0;
            readByte(keyType);
            readByte(valType);
            readI32(count);
            out_keyType = BoundedBinaryProtocol::ToWireType(keyType, false);
            out_valType = BoundedBinaryProtocol::ToWireType(valType, false);
            const BoundedBinaryProtocol::TypeCost key = BoundedBinaryProtocol::CostOf(out_keyType);
            const BoundedBinaryProtocol::TypeCost value = BoundedBinaryProtocol::CostOf(out_valType);
            // An entry costs its key and its value together, on the wire and in memory. With
            // 8-byte keys and 8-byte values, a claim of 1000 entries needs at least 16000 message
            // bytes still to come, or it is refused.
            CheckCount(count, key.minWireSize + value.minWireSize,
                       key.memory + value.memory + BoundedBinaryProtocol::MAP_NODE_OVERHEAD);
            out_size = static_cast<uint32_t>(count);
            return 0;
        }

        uint32_t readBool(bool& out_value)
        {
            Need(1);
            out_value = (0 != *m_pos++);
            return 1;
        }
        // An element of a vector<bool> is a proxy object that cannot bind to bool&, so the value
        // goes through a local.
        uint32_t readBool(std::vector<bool>::reference out_value)
        {
            bool value = false;
            readBool(value);
            out_value = value;
            return 1;
        }
        uint32_t readByte(int8_t& out_value)
        {
            Need(1);
            out_value = static_cast<int8_t>(*m_pos++);
            return 1;
        }
        uint32_t readI16(int16_t& out_value)
        {
            Take(out_value);
            return 2;
        }
        uint32_t readI32(int32_t& out_value)
        {
            Take(out_value);
            return 4;
        }
        uint32_t readI64(int64_t& out_value)
        {
            Take(out_value);
            return 8;
        }
        uint32_t readDouble(double& out_value)
        {
            Take(out_value);
            return 8;
        }
        uint32_t readString(std::string& out_value)
        {
            int32_t size = 0;
            readI32(size);
            ReadStringBody(out_value, size);
            return 0;
        }
        uint32_t readBinary(std::string& out_value) { return readString(out_value); }

        /// The values of a text or bytes column: into the store's column when a row set's column
        /// is being read with a store, else into io_values as the generated code reads them.
        void ReadTextValues(std::vector<std::string>& io_values)
        {
            // Without a store, or for text outside a row set's columns, there is no flat column to
            // fill, so the values become ordinary strings.
            if ((nullptr == m_store) || (NO_COLUMN == m_currentColumn))
            {
                TType elemType;
                uint32_t count = 0;
                readListBegin(elemType, count);
                io_values.resize(count);
                for (std::string& value : io_values)
                {
                    readString(value);
                }
                return;
            }
            // The list may come from an earlier reply's column. It is emptied so that old values
            // cannot pass for this reply's; the text of this reply is then found in the store's
            // column alone.
            io_values.clear();
            // The index is in range because the row-set reader grows m_textColumns to the column
            // count before it sets the current column.
            DecodedTextColumn& column = m_store->m_textColumns[m_currentColumn];
            int8_t elemType = 0;
            int32_t count = 0;
            readByte(elemType);
            readI32(count);
            BoundedBinaryProtocol::ToWireType(elemType, false);
            // Each value costs its length field on the wire and its offset in memory.
            CheckCount(count, 4, static_cast<int64_t>(sizeof(int32_t)));
            // One more offset than values: value r spans offsets[r] up to offsets[r + 1]. The
            // values "ab", "" and "cde" give 0, 2, 2, 5, so an empty value still has its entry.
            column.m_offsets.resize(static_cast<size_t>(count) + 1);
            int32_t* offsets = column.m_offsets.data();
            offsets[0] = 0;
            size_t used = 0;
            for (int32_t r = 0; r < count; ++r)
            {
                int32_t size = 0;
                readI32(size);
                // Refuses a bad length before the buffer grows for it, and charges the bytes to
                // the budget. A negative size must not get past here, since the conversion to
                // size_t would make it huge.
                CheckStringLength(size);
                const size_t length = static_cast<size_t>(size);
                if (__builtin_expect(used + length > column.m_bytes.size(), 0))
                {
                    // Doubling keeps the number of moves low for many small values, and the other
                    // bound covers one large value. From an empty buffer, a first value of 10
                    // bytes gives 262154 bytes. The size of m_bytes is therefore room, not
                    // content: the text ends at the last offset.
                    column.m_bytes.resize(std::max(column.m_bytes.size() * 2, used + length + WINDOW_BYTES));
                }
                // The target is computed after the resize above, which may have moved the buffer.
                CopyOut(column.m_bytes.data() + used, length);
                used += length;
                // The bytes of one reply stay below its largest size, an int32.
                offsets[r + 1] = static_cast<int32_t>(used);
            }
            // Set last, so that a column whose decoding throws part-way is not marked as decoded.
            column.m_isDecoded = true;
        }

        /// The values of a fixed-width number column, byte-swapped from the window a run at a time;
        /// the list keeps its memory from the last reply.
        template <typename T>
        void ReadFixedValues(std::vector<T>& io_values)
        {
            TType elemType;
            uint32_t count = 0;
            readListBegin(elemType, count);
            // The count has passed its checks by now, so the list cannot be made larger than the
            // budget allows. Elements kept from the last reply are overwritten below.
            io_values.resize(count);
            T* target = io_values.data();
            size_t left = count;
            while (0 != left)
            {
                // Whole values only. With 5 bytes left in the window and 8-byte values this is 0;
                // Refill(8) then moves the 5 bytes to the front and fetches at least 3 more, and
                // the loop goes on from there.
                const size_t ready = std::min(left, static_cast<size_t>(m_end - m_pos) / sizeof(T));
                if (0 == ready)
                {
                    Refill(sizeof(T));
                    continue;
                }
                for (size_t i = 0; i < ready; ++i)
                {
                    // The window gives no alignment for T, so FromWire copies the bytes out
                    // instead of reading through a T pointer.
                    target[i] = FromWire<T>(m_pos + i * sizeof(T));
                }
                m_pos += ready * sizeof(T);
                target += ready;
                left -= ready;
            }
        }

        /// Marks the start of column in_column of a row set (NO_COLUMN: its end).
        void SetCurrentColumn(size_t in_column) { m_currentColumn = in_column; }

        FetchReplyStore* GetStore() const { return m_store; }

    private:
        /// The big-endian value of type T at in_bytes.
        template <typename T>
        static T FromWire(const uint8_t* in_bytes)
        {
            // The swap is done on an unsigned integer of the same size and the bits are copied
            // into T afterwards. A double thus never holds the unswapped bits, and no pointer cast
            // breaks the aliasing rules.
            typename WireBits<sizeof(T)>::Type bits;
            std::memcpy(&bits, in_bytes, sizeof(bits));
            bits = WireBits<sizeof(T)>::Swap(bits);
            T value;
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }

        /// Reads a number of type T from the wire.
        template <typename T>
        void Take(T& out_value)
        {
            Need(sizeof(T));
            out_value = FromWire<T>(m_pos);
            m_pos += sizeof(T);
        }

        // Call before reading in_bytes at m_pos; in_bytes must not exceed WINDOW_BYTES. A refill
        // moves the unread bytes, so a pointer taken from m_pos before this call must not be used
        // after it.
        void Need(size_t in_bytes)
        {
            if (__builtin_expect(static_cast<size_t>(m_end - m_pos) < in_bytes, 0))
            {
                Refill(in_bytes);
            }
        }

        /// Copies in_bytes of the message to out_target, through the window.
        void CopyOut(char* out_target, size_t in_bytes)
        {
            if (__builtin_expect(static_cast<size_t>(m_end - m_pos) >= in_bytes, 1))
            {
                // Empty values are common (NULL cells), and their target may be null.
                if (0 != in_bytes)
                {
                    std::memcpy(out_target, m_pos, in_bytes);
                    m_pos += in_bytes;
                }
                return;
            }
            CopyAcrossWindows(out_target, in_bytes);
        }

        /// CopyOut of a value that runs past the window: the window is refilled as often as it takes,
        /// and a rest of a window or more is read from the transport into the value.
        __attribute__((noinline)) void CopyAcrossWindows(char* out_target, size_t in_bytes)
        {
            // A value of 600 KiB with 100 KiB left in the window: the 100 KiB are copied, and the
            // remaining 500 KiB are read directly. If that read brings 300 KiB, the last 200 KiB
            // are less than a window, so they go through Refill and are copied in the next pass.
            while (0 != in_bytes)
            {
                const size_t take = std::min(in_bytes, static_cast<size_t>(m_end - m_pos));
                if (0 != take)
                {
                    std::memcpy(out_target, m_pos, take);
                    m_pos += take;
                    in_bytes -= take;
                    out_target += take;
                }
                // Bytes still missing here mean the window has just been drained, so a direct read
                // cannot overtake unread bytes of the window.
                if ((in_bytes >= WINDOW_BYTES) && (nullptr != m_source))
                {
                    // An Arrow batch, say: no copy through the window. Its length was checked
                    // against the message's.
                    const uint32_t got = m_source->read(
                        reinterpret_cast<uint8_t*>(out_target),
                        static_cast<uint32_t>(std::min<size_t>(in_bytes, std::numeric_limits<uint32_t>::max())));
                    if (0 == got)
                    {
                        throw TTransportException(TTransportException::END_OF_FILE, "No more data to read.");
                    }
                    // Direct reads count as pulled too; otherwise RemainingMessageBytes would
                    // allow later lengths and counts that the message has no room for.
                    m_pulledBytes += got;
                    out_target += got;
                    in_bytes -= got;
                }
                else if (0 != in_bytes)
                {
                    // With a source, what is missing here is below a window. Without one it may be
                    // more, and Refill then reports the end of the data.
                    Refill(std::min(in_bytes, WINDOW_BYTES));
                }
            }
        }

        /// Makes at least in_bytes (at most WINDOW_BYTES) readable at m_pos: keeps what is left,
        /// then reads from the transport until enough has come.
        __attribute__((noinline)) void Refill(size_t in_bytes)
        {
            // The whole message was given in memory, so needing more means that it ends too early.
            if (nullptr == m_source)
            {
                throw TTransportException(TTransportException::END_OF_FILE, "No more data to read.");
            }
            const size_t kept = static_cast<size_t>(m_end - m_pos);
            // On the first refill the window is still too small, and unread bytes may lie in
            // storage that is about to be replaced. They are copied before the swap, because the
            // old storage is freed at the end of this block.
            if (m_window->size() < WINDOW_BYTES)
            {
                std::vector<uint8_t> grown(WINDOW_BYTES);
                if (0 != kept)
                {
                    std::memcpy(grown.data(), m_pos, kept);
                }
                m_window->swap(grown);
            }
            else if (0 != kept)
            {
                // Source and target are in the same window and may overlap, which memcpy does not
                // allow.
                std::memmove(m_window->data(), m_pos, kept);
            }
            uint8_t* data = m_window->data();
            size_t have = kept;
            while (have < in_bytes)
            {
                // Asks for all the free room, but the loop stops as soon as in_bytes are there, so
                // a short read is enough. An in_bytes above the window's size would fill it and
                // then ask for 0 bytes, which ends as END_OF_FILE.
                const uint32_t got = m_source->read(data + have, static_cast<uint32_t>(m_window->size() - have));
                if (0 == got)
                {
                    throw TTransportException(TTransportException::END_OF_FILE, "No more data to read.");
                }
                have += got;
                m_pulledBytes += got;
                // Counted with every read, so an overlong message is refused while it arrives,
                // whatever lengths it claims.
                if (m_pulledBytes > m_maxMessageBytes)
                {
                    throw ReplyTooLargeException(m_maxMessageBytes);
                }
            }
            // The pointers move only now, when enough bytes have come; until then they still
            // describe the window as it was before the refill.
            m_pos = data;
            m_end = data + have;
        }

        /// Message bytes not yet read, out of the largest message.
        int64_t RemainingMessageBytes() const
        {
            // Pulled bytes include those waiting unread in the window, which are taken off again.
            // With a largest message of 1000, 300 pulled and 100 of them unread, 200 have been
            // consumed and 800 remain.
            return m_maxMessageBytes - (m_pulledBytes - static_cast<int64_t>(m_end - m_pos));
        }

        // Call once for each string, before making room for it, since it also charges the budget.
        // The length is held against the rest of the message first, then against the budget, and
        // is charged only when both allow it. Nothing is given back later, so the sum covers the
        // whole reply.
        void CheckStringLength(int32_t in_size)
        {
            if (in_size < 0)
            {
                throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
            }
            if (in_size > RemainingMessageBytes())
            {
                throw ReplyTooLargeException(m_maxMessageBytes);
            }
            if (in_size > m_remainingBudget)
            {
                throw TProtocolException(TProtocolException::SIZE_LIMIT);
            }
            m_remainingBudget -= in_size;
        }

        void ReadStringBody(std::string& out_value, int32_t in_size)
        {
            CheckStringLength(in_size);
            const size_t length = static_cast<size_t>(in_size);
            if (length > out_value.capacity())
            {
                // Room for exactly this value: grown in place, the string would double its
                // capacity, and a batch a byte longer than the last one read into it (kept from
                // reply to reply) would hold twice its bytes from then on.
                std::string().swap(out_value);
                // With the exact capacity in place, neither the assign nor the resize below needs
                // to allocate again.
                out_value.reserve(length);
            }
            // A value that lies whole in the window is copied in one step. The path below has to
            // fill the string with zeros first, to have memory to copy into.
            if (static_cast<size_t>(m_end - m_pos) >= length)
            {
                out_value.assign(reinterpret_cast<const char*>(m_pos), length);
                m_pos += length;
                return;
            }
            out_value.resize(length);
            CopyOut(&out_value[0], length);
        }

        uint32_t ReadCollectionBegin(TType& out_elemType, uint32_t& out_size, int64_t in_nodeOverhead)
        {
            int8_t elemType = 0;
            int32_t count = 0;
            readByte(elemType);
            readI32(count);
            out_elemType = BoundedBinaryProtocol::ToWireType(elemType, false);
            // Structs are charged at the default element cost: a list of 1000 structs takes 640000
            // bytes of the budget, however little each of them sends.
            const BoundedBinaryProtocol::TypeCost cost = BoundedBinaryProtocol::CostOf(out_elemType);
            CheckCount(count, cost.minWireSize, cost.memory + in_nodeOverhead);
            out_size = static_cast<uint32_t>(count);
            return 0;
        }

        // Runs before the caller sizes its container, so a false count is refused before it
        // allocates. An empty container passes and costs nothing.
        void CheckCount(int32_t in_count, int64_t in_minWireSize, int64_t in_memoryCost)
        {
            if (in_count < 0)
            {
                throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
            }
            // Both products stay far below 2^63: count < 2^31, sizes below 2^32.
            const int64_t wireBytes = static_cast<int64_t>(in_count) * in_minWireSize;
            const int64_t memory = static_cast<int64_t>(in_count) * in_memoryCost;
            if (wireBytes > RemainingMessageBytes())
            {
                throw ReplyTooLargeException(m_maxMessageBytes);
            }
            if (memory > m_remainingBudget)
            {
                throw TProtocolException(TProtocolException::SIZE_LIMIT,
                                         "Container of " + std::to_string(in_count) +
                                             " elements exceeds what a reply may hold");
            }
            m_remainingBudget -= memory;
        }

        // Null when the message was given whole in memory. Borrowed, like the window and the
        // store, so all three must outlive the protocol.
        TTransport* m_source;
        // Belongs to the FetchReplyReader, which keeps it from reply to reply, so that only the
        // first refill has to allocate it.
        std::vector<uint8_t>* m_window;
        // The unread bytes are those from m_pos up to m_end. They lie in the window or, for a
        // reply in memory, in the caller's own bytes.
        const uint8_t* m_pos;
        const uint8_t* m_end;
        // Bytes of the message brought into memory so far.
        int64_t m_pulledBytes;
        int64_t m_maxMessageBytes;
        int64_t m_remainingBudget;
        FetchReplyStore* m_store;
        size_t m_currentColumn;
    };
}
}

namespace apache
{
namespace hive
{
namespace service
{
namespace cli
{
namespace thrift
{
    using Talvo::Protocol::FetchReplyProtocol;

    namespace
    {
        // A column's value list through in_readValues, and its NULL bitmap.
        template <typename ColumnT, typename ReadValuesT>
        uint32_t ReadValueColumn(ColumnT& io_column, FetchReplyProtocol* io_protocol, ReadValuesT in_readValues)
        {
            ::apache::thrift::protocol::TInputRecursionTracker tracker(*io_protocol);
            // Stands in for the generated struct reader of a column, and so must follow the same
            // pattern: fields in any order until the stop byte, with the read calls in matching
            // pairs.
            std::string name;
            TType type;
            int16_t id = 0;
            bool isValuesSet = false;
            bool isNullsSet = false;
            io_protocol->readStructBegin(name);
            while (true)
            {
                io_protocol->readFieldBegin(name, type, id);
                if (::apache::thrift::protocol::T_STOP == type)
                {
                    break;
                }
                if ((1 == id) && (::apache::thrift::protocol::T_LIST == type))
                {
                    in_readValues(io_column.values);
                    isValuesSet = true;
                }
                else if ((2 == id) && (::apache::thrift::protocol::T_STRING == type))
                {
                    io_protocol->readBinary(io_column.nulls);
                    isNullsSet = true;
                }
                else
                {
                    // A field with an unknown id, or a known id with another type, is read past,
                    // so that the next field header is found where it starts.
                    io_protocol->skip(type);
                }
                io_protocol->readFieldEnd();
            }
            io_protocol->readStructEnd();
            // Both fields are required. Without this check a column lacking its bitmap would show
            // the one kept from an earlier reply, as the column object may be reused.
            if (!isValuesSet || !isNullsSet)
            {
                throw TProtocolException(TProtocolException::INVALID_DATA);
            }
            return 0;
        }

        /// Reads a list of structs; with in_isOverKept, over the elements already there (structs
        /// whose every field is required), so that their strings keep their capacity.
        template <typename ElementT>
        void ReadStructList(std::vector<ElementT>& out_list, FetchReplyProtocol* io_protocol, bool in_isOverKept = false)
        {
            // Clearing first makes the resize build fresh elements. Read over old ones, an
            // optional field that this reply leaves out would keep its old value and still count
            // as set.
            if (!in_isOverKept)
            {
                out_list.clear();
            }
            TType elemType;
            uint32_t count = 0;
            io_protocol->readListBegin(elemType, count);
            // When elements are kept, this drops those past the new count or appends new ones; the
            // elements in between are overwritten by their read.
            out_list.resize(count);
            for (ElementT& element : out_list)
            {
                element.read(io_protocol);
            }
            io_protocol->readListEnd();
        }
    }

    // Replaces the generated reader for this protocol only. Each such specialisation must stand
    // before the first code that would instantiate the template, here ReadEnvelope. Column types
    // without one go through the generated reader.
    template <>
    uint32_t TStringColumn::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        return ReadValueColumn(*this, iprot, [iprot](std::vector<std::string>& io_values) { iprot->ReadTextValues(io_values); });
    }

    // Bytes columns share the text path and the same store columns; the values are copied as they
    // are, zero bytes included.
    template <>
    uint32_t TBinaryColumn::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        return ReadValueColumn(*this, iprot, [iprot](std::vector<std::string>& io_values) { iprot->ReadTextValues(io_values); });
    }

    // The lambda's list type selects T, and with it the width on the wire: 2 bytes a value here, 4
    // or 8 in the number columns below.
    template <>
    uint32_t TI16Column::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        return ReadValueColumn(*this, iprot, [iprot](std::vector<int16_t>& io_values) { iprot->ReadFixedValues(io_values); });
    }

    template <>
    uint32_t TI32Column::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        return ReadValueColumn(*this, iprot, [iprot](std::vector<int32_t>& io_values) { iprot->ReadFixedValues(io_values); });
    }

    template <>
    uint32_t TI64Column::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        return ReadValueColumn(*this, iprot, [iprot](std::vector<int64_t>& io_values) { iprot->ReadFixedValues(io_values); });
    }

    template <>
    uint32_t TDoubleColumn::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        return ReadValueColumn(*this, iprot, [iprot](std::vector<double>& io_values) { iprot->ReadFixedValues(io_values); });
    }

    // The generated row-set reader, except that with a store the columns of the previous reply
    // are read over (their lists keep their capacity) and each column's index is known to the
    // text reader.
    template <>
    uint32_t TRowSet::read<FetchReplyProtocol>(FetchReplyProtocol* iprot)
    {
        ::apache::thrift::protocol::TInputRecursionTracker tracker(*iprot);
        std::string name;
        TType type;
        int16_t id = 0;
        bool isStartSet = false;
        bool isRowsSet = false;
        Talvo::Protocol::FetchReplyStore* store = iprot->GetStore();
        iprot->readStructBegin(name);
        while (true)
        {
            iprot->readFieldBegin(name, type, id);
            if (::apache::thrift::protocol::T_STOP == type)
            {
                break;
            }
            if ((1 == id) && (::apache::thrift::protocol::T_I64 == type))
            {
                iprot->readI64(this->startRowOffset);
                isStartSet = true;
            }
            else if ((2 == id) && (::apache::thrift::protocol::T_LIST == type))
            {
                ReadStructList(this->rows, iprot);
                isRowsSet = true;
            }
            else if ((3 == id) && (::apache::thrift::protocol::T_LIST == type))
            {
                // Taken only when the reply has no columns of its own, and by swap: the lists
                // change hands with their memory, and the store's spare is left empty, ready for
                // the next TakeForReuse.
                if ((nullptr != store) && this->columns.empty())
                {
                    this->columns.swap(store->m_spareColumns);
                }
                TType elemType;
                uint32_t count = 0;
                iprot->readListBegin(elemType, count);
                this->columns.resize(count);
                if (nullptr != store)
                {
                    // Grows and never shrinks, so the store may hold more text columns than this
                    // reply has columns. A reader of the store must go by the reply's column count
                    // and the decoded marks.
                    if (store->m_textColumns.size() < count)
                    {
                        store->m_textColumns.resize(count);
                    }
                    // Clears the marks of the last reply before any column is read. A column that
                    // was text then and is a number now would otherwise still offer its old text.
                    store->ForgetText();
                }
                for (uint32_t c = 0; c < count; ++c)
                {
                    TColumn& column = this->columns[c];
                    // A reused column still has the set flag of its last type. If it held strings
                    // and now holds integers, both would appear set without this reset.
                    column.__isset = _TColumn__isset();
                    iprot->SetCurrentColumn(c);
                    column.read(iprot);
                }
                // Ends the use of the store, so that text read after the columns cannot overwrite
                // the last column's buffer.
                iprot->SetCurrentColumn(FetchReplyProtocol::NO_COLUMN);
                iprot->readListEnd();
                this->__isset.columns = true;
            }
            else if ((4 == id) && (::apache::thrift::protocol::T_STRING == type))
            {
                iprot->readBinary(this->binaryColumns);
                this->__isset.binaryColumns = true;
            }
            else if ((5 == id) && (::apache::thrift::protocol::T_I32 == type))
            {
                iprot->readI32(this->columnCount);
                this->__isset.columnCount = true;
            }
            else if ((0x501 == id) && (::apache::thrift::protocol::T_LIST == type))
            {
                // Each batch's bytes take the room of the last reply's batch at its place.
                if ((nullptr != store) && this->arrowBatches.empty())
                {
                    this->arrowBatches.swap(store->m_spareBatches);
                }
                // Reads over the batches taken from the store, so that ReadStringBody finds
                // strings with capacity and allocates only for a batch larger than the one before
                // at its place.
                ReadStructList(this->arrowBatches, iprot, true);
                this->__isset.arrowBatches = true;
            }
            else if ((0x502 == id) && (::apache::thrift::protocol::T_LIST == type))
            {
                // Not read over old elements: the list is cleared first, so nothing of an earlier
                // link stays behind.
                ReadStructList(this->resultLinks, iprot);
                this->__isset.resultLinks = true;
            }
            else
            {
                iprot->skip(type);
            }
            iprot->readFieldEnd();
        }
        iprot->readStructEnd();
        // The start offset and the row list are required fields. A reply that carries columns must
        // still send a row list, which may be empty.
        if (!isStartSet || !isRowsSet)
        {
            throw TProtocolException(TProtocolException::INVALID_DATA);
        }
        return 0;
    }
}
}
}
}
}

namespace Talvo
{
namespace Protocol
{
    namespace
    {
        // The reply's envelope and result, as the generated client reads them.
        void ReadEnvelope(FetchReplyProtocol& io_protocol, TTransport& io_transport, hs2::TFetchResultsResp& out_reply)
        {
            std::string name;
            TMessageType type;
            int32_t seqid = 0;
            io_protocol.readMessageBegin(name, type, seqid);
            // Checked before the body is decoded, so a reply to another call or of a wrong type is
            // refused without being read as a result. The sequence id is not looked at.
            BoundedBinaryProtocol::CheckReplyHeader("FetchResults", name, type);
            if (apache::thrift::protocol::T_EXCEPTION == type)
            {
                apache::thrift::TApplicationException exception;
                // The exception is read whole and the message ended before it is thrown, so the
                // transport stands after this reply and not in the middle of it.
                exception.read(&io_protocol);
                io_transport.readEnd();
                throw exception;
            }
            hs2::TCLIService_FetchResults_presult result;
            // The result only points at out_reply, so the reply is decoded straight into the
            // caller's object, with no copy afterwards.
            result.success = &out_reply;
            result.read(&io_protocol);
            // Comes before the check for a missing result, so that the message is ended on that
            // path as well.
            io_transport.readEnd();
            if (!result.__isset.success)
            {
                throw apache::thrift::TApplicationException(apache::thrift::TApplicationException::MISSING_RESULT,
                                                            "FetchResults failed: unknown result");
            }
        }
    }

    // Call when the reply and its text are no longer needed: this resets the reply and unmarks the
    // text. Spares that are already filled are kept, and the reply's own lists are then freed with
    // the reset.
    void FetchReplyStore::TakeForReuse(hs2::TFetchResultsResp& io_reply)
    {
        if (m_spareColumns.empty())
        {
            m_spareColumns.swap(io_reply.results.columns);
        }
        if (m_spareBatches.empty())
        {
            m_spareBatches.swap(io_reply.results.arrowBatches);
        }
        // Must follow the swaps, as it discards whatever the reply still holds.
        io_reply = hs2::TFetchResultsResp();
        ForgetText();
    }

    void FetchReplyStore::ForgetText()
    {
        for (DecodedTextColumn& text : m_textColumns)
        {
            // Only the mark is cleared. The bytes and offsets stay allocated, and the next reply
            // writes over them.
            text.m_isDecoded = false;
        }
    }

    FetchReplyReader::FetchReplyReader() = default;

    FetchReplyReader::~FetchReplyReader() = default;

    // The transport must stay alive for the call, and one reader must not run two calls at once,
    // as they would share m_window. in_store may be null, in which case text is read into ordinary
    // strings.
    void FetchReplyReader::ReadReply(TTransport& io_transport, hs2::TFetchResultsResp& out_reply, FetchReplyStore* in_store)
    {
        // The transport only lends the protocol its configuration; nothing takes ownership.
        std::shared_ptr<TTransport> lent(&io_transport, [](TTransport*) {});
        const int64_t maxMessageBytes = io_transport.getConfiguration()->getMaxMessageSize();
        // Starts with no bytes at all, so the first header read fills the window from the
        // transport.
        FetchReplyProtocol protocol(lent, &io_transport, &m_window, nullptr, 0, maxMessageBytes, in_store);
        ReadEnvelope(protocol, io_transport, out_reply);
    }

    // Reads in_bytes in place, so they must stay valid and unchanged until the call returns. A
    // message that ends too early fails as END_OF_FILE, since there is no source to refill from.
    void FetchReplyReader::ReadReplyFromMemory(const uint8_t* in_bytes,
                                               size_t in_size,
                                               int64_t in_maxMessageBytes,
                                               hs2::TFetchResultsResp& out_reply,
                                               FetchReplyStore* in_store)
    {
        // An empty buffer that holds none of the reply: it supplies the configuration the protocol
        // base needs, and the readEnd that the envelope reader calls.
        auto transport = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
            MakeProtocolConfiguration(in_maxMessageBytes));
        FetchReplyProtocol protocol(transport, nullptr, &m_window, in_bytes, in_size,
                                    ClampMaxMessageSize(in_maxMessageBytes), in_store);
        ReadEnvelope(protocol, *transport, out_reply);
    }

    // Scopes nest: each one remembers the store that was current before it. They must end in
    // reverse order and on the thread that opened them, as plain local objects do. A null in_store
    // hides the outer store for the length of the scope.
    FetchReplyStoreScope::FetchReplyStoreScope(FetchReplyStore* in_store) : m_previous(t_currentStore)
    {
        t_currentStore = in_store;
    }

    FetchReplyStoreScope::~FetchReplyStoreScope()
    {
        t_currentStore = m_previous;
    }

    // Gives the store of the calling thread only; a scope opened on another thread has no effect
    // here. The result is null when no scope is open.
    FetchReplyStore* FetchReplyStoreScope::GetCurrent()
    {
        return t_currentStore;
    }
}
}
