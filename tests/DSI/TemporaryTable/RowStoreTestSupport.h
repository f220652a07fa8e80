/*
 * Builds column lists for row-store tests and stands in for the policy that decides which row
 * block leaves memory. The assistant keeps blocks in a map keyed by start row, each with a flag
 * saying whether it may be swapped out. Adding or fetching a block clears the flag, finishing with
 * it sets the flag, and releasing removes the first flagged entry. Adds, finishes, releases and
 * resets also append to a log owned by the test, which must outlive the assistant and its clones.
 */
#pragma once
// Pieces the row-store tests share: columns of chosen types and a swap assistant that records
// what its swap manager tells it.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Memory/TestMemoryContext.h"
#include "DSI/TemporaryTable/ISwapAssistant.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <string>
#include <vector>

namespace TalvoTest
{
    /// Columns of a temporary table; character and binary columns get the octet length given.
    class RowStoreColumns
    {
    public:
        RowStoreColumns() : m_metadataFactory(&m_utilities, Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE) {}

        // The length is ignored for other types. A character or binary column added without one
        // gets an octet length of 0, not the type's default.
        void AddColumn(talvo_int16 in_sqlType, talvo_uint64 in_octetLength = 0)
        {
            Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> type =
                m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType);
            if (type->IsCharacterOrBinaryType())
            {
                type->SetCharacterLengthUnit(Talvo::Support::CHARACTER_LENGTH_STORED_OCTETS);
                type->SetOctetLength(in_octetLength);
            }
            m_columns.AddColumn(new Talvo::DSI::DSIResultSetColumn(
                std::move(type), Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata>(new Talvo::DSI::DSIColumnMetadata())));
        }

        // Declared before the factory, which is constructed with its address.
        Talvo::Support::SqlDataTypeUtilities m_utilities;
        Talvo::Support::SqlTypeMetadataFactory m_metadataFactory;
        Talvo::DSI::DSIResultSetColumns m_columns;
    };

    /// Keeps blocks resident up to a cap (0: none); a block becomes swappable once appending or
    /// reading it has ended, and the oldest swappable one goes first. Writes each call into a
    /// log shared with its clones: "add 0", "append 0", "retrieve 8", "release 0", "reset".
    class RecordingSwapAssistant : public Talvo::DSI::ISwapAssistant
    {
    public:
        RecordingSwapAssistant(talvo_size_t in_cap, std::vector<std::string>& io_log) : m_cap(in_cap), m_log(io_log) {}

        void AddBlock(Talvo::DSI::RowBlock* in_block) override
        {
            Note("add", in_block);
            // Not swappable yet, since rows may still be appended. Assigning through the key means
            // that a second block with the same start row replaces the first.
            m_blocks[in_block->GetStartRowNum()] = ResidentBlock{in_block, false};
        }

        bool CanAllocNewBlock(const Talvo::DSI::RowBlockProperties&) const override
        {
            // With a cap of 2, a new block is allowed while one is resident and refused once there
            // are two, until ReleaseBlock removes one.
            return (0 == m_cap) || (m_blocks.size() < m_cap);
        }

        Talvo::Support::AutoPtr<ISwapAssistant> Clone() const override
        {
            // The clone shares the cap and the log but starts without blocks.
            return Talvo::Support::AutoPtr<ISwapAssistant>(new RecordingSwapAssistant(m_cap, m_log));
        }

        talvo_size_t GetResidentBlockCount() const override { return m_blocks.size(); }

        Talvo::Support::AutoPtr<Talvo::DSI::IResidentBlockIterator> GetResidentBlocks() override
        {
            return Talvo::Support::AutoPtr<Talvo::DSI::IResidentBlockIterator>(new Blocks(m_blocks));
        }

        Talvo::DSI::RowBlock* GetResidentBlock(talvo_uint64 in_rowNumber) override
        {
            for (auto& entry : m_blocks)
            {
                if (entry.second.m_block->HasRow(in_rowNumber))
                {
                    // The block is in use again from here on, so ReleaseBlock passes over it until
                    // OnFinishRetrieving or OnFinishAppending is called for it.
                    entry.second.m_isSwappable = false;
                    return entry.second.m_block;
                }
            }
            return nullptr;
        }

        void OnFinishAppending(Talvo::DSI::RowBlock* in_block) override { Finish("append", in_block); }

        void OnFinishRetrieving(Talvo::DSI::RowBlock* in_block) override { Finish("retrieve", in_block); }

        Talvo::DSI::RowBlock* ReleaseBlock() override
        {
            for (auto entry = m_blocks.begin(); entry != m_blocks.end(); ++entry)
            {
                if (entry->second.m_isSwappable)
                {
                    // Taken out of the entry before erase destroys it. The block itself is not
                    // deleted, just handed to the caller.
                    Talvo::DSI::RowBlock* const block = entry->second.m_block;
                    m_blocks.erase(entry);
                    Note("release", block);
                    return block;
                }
            }
            // Blocks are resident at most in use, or there are none, so nothing can be given up.
            return nullptr;
        }

        void Reset() override
        {
            m_log.push_back("reset");
            // Forgets the blocks without deleting them.
            m_blocks.clear();
        }

    private:
        // A copy of the blocks at the time they were asked for.
        struct Blocks : Talvo::DSI::IResidentBlockIterator
        {
            // The iterator has to start in the member copy, not in the argument, so m_blocks must
            // stay declared before m_next. Releasing blocks during the walk then does not disturb
            // it.
            explicit Blocks(const ResidentBlockMap& in_blocks) : m_blocks(in_blocks), m_next(m_blocks.begin()) {}

            bool HasMore() override { return m_blocks.end() != m_next; }

            // Call it after HasMore has returned true; stepping past the end is undefined.
            Talvo::DSI::RowBlock* Next() override { return (m_next++)->second.m_block; }

            ResidentBlockMap m_blocks;
            ResidentBlockMap::iterator m_next;
        };

        void Note(const char* in_what, const Talvo::DSI::RowBlock* in_block)
        {
            m_log.push_back(std::string(in_what) + " " + std::to_string(in_block->GetStartRowNum()));
        }

        void Finish(const char* in_what, Talvo::DSI::RowBlock* in_block)
        {
            Note(in_what, in_block);
            auto entry = m_blocks.find(in_block->GetStartRowNum());
            // The pointer is compared as well, because another block with the same start row may
            // have taken the entry. A block no longer held is logged but marks nothing.
            if ((m_blocks.end() != entry) && (entry->second.m_block == in_block))
            {
                entry->second.m_isSwappable = true;
            }
        }

        const talvo_size_t m_cap;
        std::vector<std::string>& m_log;
        ResidentBlockMap m_blocks;
    };
}
