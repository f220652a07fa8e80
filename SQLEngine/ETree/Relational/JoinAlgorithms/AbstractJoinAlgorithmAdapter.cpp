/*
 * Turns moves of master and slave rows into inner or outer join output for one pair of units at a
 * time. A caller loads a pair, then repeats MoveMaster, SeekSlave and MoveSlave, reporting an
 * accepted candidate through Match. SeekSlave clears the matched flag and Match sets it, so the
 * next MoveMaster can tell whether the row it is leaving still owes an unmatched output.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/AbstractJoinAlgorithmAdapter.h"

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"

namespace Talvo
{
namespace SQLEngine
{
AbstractJoinAlgorithmAdapter::AbstractJoinAlgorithmAdapter(AEJoinType in_joinType)
    : m_joinType(in_joinType),
      m_isMasterOuter(false),
      m_isSlaveOuterMode(false),
      m_isMatched(false),
      m_masterUnit(nullptr),
      m_slaveUnit(nullptr),
      m_isMasterOnLeft(false)
{
}

bool AbstractJoinAlgorithmAdapter::IsMasterPreserved() const
{
    // For a right outer join with the master on the right, m_isMasterOnLeft is false and the
    // answer is true. Join types not listed preserve neither side.
    switch (m_joinType)
    {
        case AE_LEFT_OUTER_JOIN:
            return m_isMasterOnLeft;
        case AE_RIGHT_OUTER_JOIN:
            return !m_isMasterOnLeft;
        case AE_FULL_OUTER_JOIN:
            return true;
        default:
            return false;
    }
}

bool AbstractJoinAlgorithmAdapter::IsSlavePreserved() const
{
    switch (m_joinType)
    {
        case AE_LEFT_OUTER_JOIN:
            return !m_isMasterOnLeft;
        case AE_RIGHT_OUTER_JOIN:
            return m_isMasterOnLeft;
        case AE_FULL_OUTER_JOIN:
            return true;
        default:
            return false;
    }
}

bool AbstractJoinAlgorithmAdapter::LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units)
{
    // Matched before the pair's first master row, so no unmatched output comes ahead of it.
    m_isMatched = true;
    m_isMasterOuter = false;
    m_isSlaveOuterMode = false;
    std::pair<ISlaveJoinUnit*, IMasterJoinUnit*> loaded(nullptr, nullptr);
    if (!LoadMasterSlave(loaded))
    {
        return false;
    }
    m_slaveUnit = loaded.first;
    m_masterUnit = loaded.second;
    m_isMasterOnLeft = IsMasterJoinUnitOnLeft();
    if (m_isMasterOnLeft)
    {
        io_units = std::make_pair<IJoinUnit*, IJoinUnit*>(m_masterUnit, m_slaveUnit);
    }
    else
    {
        io_units = std::make_pair<IJoinUnit*, IJoinUnit*>(m_slaveUnit, m_masterUnit);
    }
    return true;
}

bool AbstractJoinAlgorithmAdapter::MoveMaster()
{
    m_isMasterOuter = false;
    bool moved = false;
    // The master unit does not advance here: its row is output again without a partner, and
    // setting the flag makes the following call move on instead of repeating it.
    if (!m_isMatched && IsMasterPreserved())
    {
        moved = MoveMasterUnmatch();
        m_isMatched = true;
    }
    else
    {
        moved = m_masterUnit->MoveToNextRow();
    }
    if (moved)
    {
        return true;
    }
    // A false return with slave outer mode set tells the caller to go on calling MoveSlave, which
    // then walks the unmatched slave rows.
    if (IsSlavePreserved() && m_slaveUnit->HasOuterRows())
    {
        m_isSlaveOuterMode = true;
        m_slaveUnit->SetOutputOuter();
    }
    return false;
}

bool AbstractJoinAlgorithmAdapter::MoveMasterUnmatch()
{
    m_isMasterOuter = true;
    return true;
}

void AbstractJoinAlgorithmAdapter::SeekSlave()
{
    m_isMatched = false;
    m_slaveUnit->Seek(m_masterUnit->GetRow());
}

bool AbstractJoinAlgorithmAdapter::MoveSlave()
{
    return m_isSlaveOuterMode ? m_slaveUnit->MoveOuter() : m_slaveUnit->MoveToNextRow();
}

void AbstractJoinAlgorithmAdapter::Match()
{
    m_isMatched = true;
    m_slaveUnit->Match();
    m_masterUnit->Match();
}
}
}
