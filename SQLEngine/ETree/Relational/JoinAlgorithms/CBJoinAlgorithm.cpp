/*
 * Joins two operands by walking a two-dimensional grid of block pairs, with the left operand as
 * master and the right one as slave. Open opens both tables and rewinds the walk; LoadNextJoinUnit
 * then takes grid points until both blocks of one can be loaded, and the caller scans that pair
 * with MoveMaster, SeekSlave and MoveSlave. The number of blocks is not known beforehand: a block
 * found missing limits the walk in its dimension. Closing a unit does not close its table, so the
 * closing paths do both.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/BlockJoinUnit.h"
#include "SQLEngine/ETree/Tables/ETRowCountBlocks.h"
#include "SQLEngine/ETree/Tables/ETTableInRowlist.h"
#include "SQLEngine/ETree/Tables/ETTableInSwapBlocks.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"
#include "Tools/TalvoVuzirori.h"

#include <climits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The blocks of a pair share the level-2 cache with what the join reads besides.
    constexpr talvo_int32 L2_SHARE = 4;

    // The operand's columns whose data is needed, which its row list stores.
    Support::AutoPtr<DSI::DSIResultSetColumns> NeededColumnsOf(ETRelationalExpr& in_operand)
    {
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(false));
        for (talvo_uint16 i = 0; i < in_operand.GetColumnCount(); ++i)
        {
            // The list is compacted: with columns 0 and 2 needed out of three, it holds two
            // entries. Reads through the join units still use the operand's own column numbers.
            if (in_operand.GetDataNeeded(i))
            {
                columns->AddColumn(in_operand.GetColumn(i));
            }
        }
        return columns;
    }

    // A row list cannot be enciphered: its rows live in memory-mapped views of its file. A side
    // that gives the join no column stores nothing and counts its rows, a row as one byte.
    Support::AutoPtr<IBlockTable> BlockTableOf(DSIExtExecutorContext& in_context,
                                               const DSI::IMemoryContext& in_memoryContext,
                                               DSI::IColumns& in_columns, ETRelationalExpr& in_operand,
                                               talvo_uint64 in_blockSize)
    {
        if (0 == in_columns.GetColumnCount())
        {
            return Support::AutoPtr<IBlockTable>(new ETRowCountBlocks(in_operand, in_blockSize));
        }
        Support::AutoPtr<DSI::TemporaryTableInfo> info(new ETTemporaryTableInfo(
            *in_context.GetConnection(), in_memoryContext, false, in_columns, &in_operand, true));
        if (DSI::DSIDriverSingleton::m_encryptSwapFile)
        {
            return Support::AutoPtr<IBlockTable>(
                new ETTableInSwapBlocks(in_memoryContext, std::move(info), in_operand, in_blockSize));
        }
        return Support::AutoPtr<IBlockTable>(new ETTableInRowlist(std::move(info), in_operand, in_blockSize));
    }
}

void CBJoinAlgorithm::WalkDeleter::operator()(vuzirori_s* in_walk) const
{
    vuzirori_destroy(in_walk);
}

CBJoinAlgorithm::CBJoinAlgorithm(DSIExtExecutorContext& in_context, const DSI::IMemoryContext& in_memoryContext,
                                 ETRelationalExpr& in_left, ETRelationalExpr& in_right, AEJoinType)
    : m_walk(vuzirori_create(2))
{
    // A cache size of 1048576 gives blocks of 262144.
    const talvo_uint64 blockSize = static_cast<talvo_uint64>(DSI::DSIDriverSingleton::GetL2CacheSize() / L2_SHARE);
    TALVO_TRACE(3, "hint block size: %zu", static_cast<size_t>(blockSize));
    m_leftColumns = NeededColumnsOf(in_left);
    m_leftTable = BlockTableOf(in_context, in_memoryContext, *m_leftColumns, in_left, blockSize);
    m_rightColumns = NeededColumnsOf(in_right);
    m_rightTable = BlockTableOf(in_context, in_memoryContext, *m_rightColumns, in_right, blockSize);
    // The units hold references to the tables. They are declared after them in the class, so they
    // are destroyed first, and each table likewise goes before the column list it was built from.
    m_slave = Support::AutoPtr<BlockJoinUnit>(new BlockJoinUnit(*m_rightTable));
    m_master = Support::AutoPtr<BlockJoinUnit>(new BlockJoinUnit(*m_leftTable));
}

CBJoinAlgorithm::~CBJoinAlgorithm() = default;

// With encryption on, the folder is not consulted at all; otherwise the driver is checked for null
// before its path is asked for.
bool CBJoinAlgorithm::HasBlockStore()
{
    // The folder is withheld while swap files are enciphered, with a warning at each asking.
    return DSI::DSIDriverSingleton::m_encryptSwapFile ||
           ((nullptr != DSI::DSIDriverSingleton::GetDSIDriver()) && !DSI::DSIDriverSingleton::GetVuziroriFilePath().IsNull());
}

void CBJoinAlgorithm::Open(DSI::DSICursorType)
{
    // Each level undoes what was opened before the failure: if the master fails to open, only the
    // slave side is closed; if a reset throws, the master side is closed first and then the slave
    // side.
    m_slave->OpenRelation();
    try
    {
        m_master->OpenRelation();
        try
        {
            m_master->Reset();
            m_slave->Reset();
            vuzirori_reset(m_walk.Get());
        }
        catch (...)
        {
            m_master->Close();
            m_leftTable->Close();
            throw;
        }
    }
    catch (...)
    {
        m_slave->Close();
        m_rightTable->Close();
        throw;
    }
}

bool CBJoinAlgorithm::LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units)
{
    for (;;)
    {
        unsigned int point[2] = {0, 0};
        const int result = vuzirori_next_point(m_walk.Get(), point);
        // INT_MIN is negative too, so it must be tested before the end of the walk, or a failed
        // step would pass for a completed join.
        if (INT_MIN == result)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_VUZIRORI_NEXT)));
        }
        if (result < 0)
        {
            TALVO_TRACE(3, "ALL Blocks done");
            return false;
        }
        if (!m_master->MoveToBlock(point[0]))
        {
            TALVO_TRACE(3, "Master block limit: %d", static_cast<int>(point[0]));
            // An operand without a block 0 has no rows, so the inner join is empty. Returning here
            // also keeps the limit below from becoming -1.
            if (0 == point[0])
            {
                return false;
            }
            // With master blocks 0 to 2 present, the request for block 3 fails and 2 is passed as
            // the limit; this point is skipped and the next one tried.
            const int refused = vuzirori_limit(m_walk.Get(), 0, static_cast<int>(point[0]) - 1);
            TALVO_ASSERT_MSG(0 == refused, "Vuzirori Limit() is called more than once on the master relation");
            continue;
        }
        if (!m_slave->MoveToBlock(point[1]))
        {
            TALVO_TRACE(3, "Slave block limit: %d", static_cast<int>(point[1]));
            if (0 == point[1])
            {
                return false;
            }
            // The master block loaded for this point is not handed out; the next point loads its
            // own.
            const int refused = vuzirori_limit(m_walk.Get(), 1, static_cast<int>(point[1]) - 1);
            TALVO_ASSERT_MSG(0 == refused, "Vuzirori Limit() is called more than once on the slave relation");
            continue;
        }
        TALVO_TRACE(3, "VuziroriB load units: %d, %d", static_cast<int>(point[0]), static_cast<int>(point[1]));
        io_units = std::make_pair<IJoinUnit*, IJoinUnit*>(m_master.Get(), m_slave.Get());
        return true;
    }
}

bool CBJoinAlgorithm::MoveMaster()
{
    return m_master->MoveToNextRow();
}

bool CBJoinAlgorithm::MoveSlave()
{
    return m_slave->MoveToNextRow();
}

void CBJoinAlgorithm::SeekSlave()
{
    // No master row is needed: Seek merely rewinds the block, so every slave row becomes a
    // candidate for each master row.
    m_slave->Seek(nullptr);
}

void CBJoinAlgorithm::CloseRelations()
{
    m_slave->Close();
    m_rightTable->Close();
    m_master->Close();
    m_leftTable->Close();
}

void CBJoinAlgorithm::Reset()
{
    // Only the positions and the walk start again; the tables are neither closed nor reopened.
    m_master->Reset();
    m_slave->Reset();
    vuzirori_reset(m_walk.Get());
}
}
}
