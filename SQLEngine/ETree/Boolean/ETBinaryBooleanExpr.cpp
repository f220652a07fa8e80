/*
 * Runs a left-deep chain of AND and OR nodes from its topmost node, in loops instead of recursion.
 * FindChain flattens the chain into m_chain, topmost link first, and m_chainEnd, the innermost
 * left operand. The other methods start at m_chainEnd and walk m_chain backwards, which gives the
 * order nested calls would have. The stored pointers are not owned, so operands must not be
 * replaced once the chain is built.
 */
#include "SQLEngine/ETree/Boolean/ETBinaryBooleanExpr.h"

#include "SQLEngine/ETree/Boolean/ETBooleanChain.h"

namespace Talvo
{
namespace SQLEngine
{
ETBinaryBooleanExpr::ETBinaryBooleanExpr(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right)
    : ETBinaryExprT(std::move(in_left), std::move(in_right)), m_chainEnd(nullptr)
{
}

ETBinaryBooleanExpr::~ETBinaryBooleanExpr()
{
    // Deletes the right operand now; the left one goes to the loop, since its own destruction
    // would otherwise recurse down the chain.
    m_rightOperand.Attach(nullptr);
    ETBooleanChain::Destroy(m_leftOperand);
}

void ETBinaryBooleanExpr::FindChain()
{
    if (nullptr != m_chainEnd)
    {
        return;
    }
    // For (a AND b) OR c, called on the OR, link 0 is c with m_isAnd false, link 1 is b with
    // m_isAnd true, and the chain end is a.
    ETBinaryBooleanExpr* node = this;
    for (;;)
    {
        m_chain.push_back(Link{node->m_rightOperand.Get(), ET_NT_AND == node->GetNodeType()});
        ETBooleanExpr* left = node->m_leftOperand.Get();
        const ETNodeType type = left->GetNodeType();
        if ((ET_NT_AND != type) && (ET_NT_OR != type))
        {
            m_chainEnd = left;
            return;
        }
        node = static_cast<ETBinaryBooleanExpr*>(left);
    }
}

void ETBinaryBooleanExpr::Open()
{
    FindChain();
    m_chainEnd->Open();
    for (size_t i = m_chain.size(); 0 < i--;)
    {
        try
        {
            m_chain[i].m_right->Open();
        }
        catch (...)
        {
            // This link closes its left operand: the chain end, or the link below.
            if (i + 1 == m_chain.size())
            {
                m_chainEnd->Close();
            }
            else
            {
                // Link i failed to open, so only the links below it are closed: with three links
                // and a failure at 1, that is link 2 and the chain end.
                CloseChain(i + 1);
            }
            throw;
        }
    }
}

bool ETBinaryBooleanExpr::IsChainOpen(size_t in_from)
{
    if (!m_chainEnd->IsOpen())
    {
        return false;
    }
    for (size_t i = m_chain.size(); in_from < i--;)
    {
        if (!m_chain[i].m_right->IsOpen())
        {
            return false;
        }
    }
    return true;
}

void ETBinaryBooleanExpr::CloseChain(size_t in_from)
{
    if (!IsChainOpen(in_from))
    {
        return;
    }
    m_chainEnd->Close();
    for (size_t i = m_chain.size(); in_from < i--;)
    {
        m_chain[i].m_right->Close();
    }
}

bool ETBinaryBooleanExpr::IsOpen()
{
    FindChain();
    return IsChainOpen(0);
}

void ETBinaryBooleanExpr::Close()
{
    FindChain();
    CloseChain(0);
}

void ETBinaryBooleanExpr::Reset()
{
    FindChain();
    m_chainEnd->Reset();
    for (size_t i = m_chain.size(); 0 < i--;)
    {
        m_chain[i].m_right->Reset();
    }
}

ETBoolean ETBinaryBooleanExpr::Evaluate()
{
    FindChain();
    ETBoolean value = m_chainEnd->Evaluate();
    for (size_t i = m_chain.size(); 0 < i--;)
    {
        const Link& link = m_chain[i];
        // The value so far decides this link without its right operand.
        if (link.m_isAnd ? (ET_FALSE == value) : (ET_TRUE == value))
        {
            continue;
        }
        const ETBoolean right = link.m_right->Evaluate();
        // A value that is neither deciding nor UNKNOWN is neutral (TRUE for AND, FALSE for OR), so
        // the right operand alone gives the result. An UNKNOWN yields only to a deciding right
        // operand.
        if (ET_UNKNOWN != value)
        {
            value = right;
        }
        else if (link.m_isAnd ? (ET_FALSE == right) : (ET_TRUE == right))
        {
            value = right;
        }
    }
    return value;
}
}
}
