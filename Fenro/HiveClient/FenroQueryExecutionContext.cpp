/*
 * Classifies statement text and holds the state of a statement's executions. The read-only and
 * staging tests share small readers that pass over blanks and comments and give up on text they
 * cannot follow. The contexts keep the request, reply, fetch and download state:
 * ResetForNextExecution clears it for another run, and AbortFetch cuts a fetch from outside.
 * DecideOperationClose settles whether and how the server operation is closed, and
 * FenroAutoCloseTOperationHandle::Close then does it.
 */
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroResultFileDownloadHandler.h"
#include "Fenro/HiveClient/FenroStragglerManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/Utils/FenroSettings.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
// Const, so it stays false: a cancel flag for a context that nobody cancels.
const std::atomic<bool> WILL_NOT_CANCEL(false);

bool IsInsertStatement(const std::string& in_statement)
{
    const size_t start = in_statement.find_first_not_of(" \t\n\v\f\r");
    if ((std::string::npos == start) || (in_statement.size() - start < 6))
    {
        return false;
    }
    static const char INSERT[] = "INSERT";
    for (size_t i = 0; i < 6; ++i)
    {
        if (std::toupper(static_cast<unsigned char>(in_statement[start + i])) != INSERT[i])
        {
            return false;
        }
    }
    return true;
}

namespace
{
    // The position after blanks and comments ("--" to the line's end, "/* */" nested, as Spark
    // reads them) from in_pos; npos inside a comment left open.
    size_t SkipBlanksAndComments(const std::string& in_text, size_t in_pos)
    {
        // Each round moves on, returns or breaks, so blanks and comments may follow each other in
        // any number and order.
        while (in_pos < in_text.size())
        {
            const char c = in_text[in_pos];
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                ++in_pos;
            }
            else if (0 == in_text.compare(in_pos, 2, "--"))
            {
                // Stops on the line break itself, which the next round passes over as a blank.
                in_pos = in_text.find('\n', in_pos);
                if (std::string::npos == in_pos)
                {
                    // A line comment needs no line break to be complete, so the text's end is the
                    // answer here and not npos.
                    return in_text.size();
                }
            }
            else if (0 == in_text.compare(in_pos, 2, "/*"))
            {
                size_t depth = 1;
                in_pos += 2;
                while (0 < depth)
                {
                    if (in_pos + 1 >= in_text.size())
                    {
                        return std::string::npos;
                    }
                    if (0 == in_text.compare(in_pos, 2, "/*"))
                    {
                        ++depth;
                        in_pos += 2;
                    }
                    else if (0 == in_text.compare(in_pos, 2, "*/"))
                    {
                        --depth;
                        in_pos += 2;
                    }
                    else
                    {
                        ++in_pos;
                    }
                }
            }
            else
            {
                break;
            }
        }
        return in_pos;
    }

    // True when nothing but blanks, comments and semicolons follows the first statement: quoted
    // text ('', "" with backslash escapes, `` with doubled quotes) is passed over, and a quote
    // or comment left open counts as a second statement.
    bool HoldsOneStatement(const std::string& in_text, size_t in_pos)
    {
        // Set by the first semicolon. "SELECT 1; ;" gives true, while "SELECT 1; DROP TABLE t"
        // gives false at the D.
        bool isAfterEnd = false;
        while (in_pos < in_text.size())
        {
            // Called again after each character outside quotes, so a semicolon or a quote inside a
            // comment is not seen below.
            const size_t next = SkipBlanksAndComments(in_text, in_pos);
            if (std::string::npos == next)
            {
                return false;
            }
            if (next >= in_text.size())
            {
                return true;
            }
            const char c = in_text[next];
            in_pos = next + 1;
            if (';' == c)
            {
                isAfterEnd = true;
                continue;
            }
            if (isAfterEnd)
            {
                return false;
            }
            if (('\'' == c) || ('"' == c) || ('`' == c))
            {
                bool isClosed = false;
                while (!isClosed && (in_pos < in_text.size()))
                {
                    const char q = in_text[in_pos++];
                    // Passes over the escaped character, so 'it\'s' does not end at its middle
                    // quote; between backquotes a backslash is plain text. A backslash at the very
                    // end moves in_pos one past the text, which the "<" tests take as the end,
                    // with the quote left open.
                    if (('\\' == q) && ('`' != c))
                    {
                        ++in_pos;
                    }
                    else if (q == c)
                    {
                        // A single or double quote closes at its first match; a doubled one then
                        // just opens another literal at once. A backquote closes only when no
                        // second one follows: in `a``b` the middle pair is passed over and the
                        // last one closes.
                        isClosed = ('`' != c) || (in_pos >= in_text.size()) || (in_text[in_pos] != '`');
                        in_pos += isClosed ? 0 : 1;
                    }
                }
                if (!isClosed)
                {
                    return false;
                }
            }
        }
        // Reached when the text ends directly behind the last character taken, with nothing left
        // to skip.
        return true;
    }
}

namespace
{
    // At most one freed context block per thread, kept for that thread's next context and freed
    // when the thread ends.
    struct SpareContextBlock
    {
        ~SpareContextBlock() { ::operator delete(m_block); }

        void* m_block = nullptr;
        std::size_t m_size = 0;
    };

    thread_local SpareContextBlock t_spareContextBlock;
}

void* FenroHS2AutoQueryExecutionContext::operator new(std::size_t in_size)
{
    SpareContextBlock& spare = t_spareContextBlock;
    // Only an exact match in size is reused; a request of another size goes to the heap and leaves
    // the spare where it is.
    if ((nullptr != spare.m_block) && (in_size == spare.m_size))
    {
        void* block = spare.m_block;
        // Emptied so that the block is not handed out twice. m_size may stay, as it is read only
        // beside a block.
        spare.m_block = nullptr;
        return block;
    }
    return ::operator new(in_size);
}

void FenroHS2AutoQueryExecutionContext::operator delete(void* in_block, std::size_t in_size) noexcept
{
    SpareContextBlock& spare = t_spareContextBlock;
    // A full slot is not replaced: the second block freed in a row goes back to the heap.
    if ((nullptr == in_block) || (nullptr != spare.m_block))
    {
        ::operator delete(in_block);
        return;
    }
    // The slot is that of the freeing thread, which need not be the one that allocated the block.
    // This works because the blocks come from the global operator new, whichever thread asks.
    spare.m_block = in_block;
    spare.m_size = in_size;
}

namespace
{
    // The word after blanks and comments from in_pos in upper case, with its end in out_end; empty
    // when the text goes on with no word or with one that runs on into digits or an underscore.
    std::string WordAt(const std::string& in_statement, size_t in_pos, size_t& out_end)
    {
        // An open comment or the end of the text gives an empty word and leaves out_end as it was.
        const size_t start = SkipBlanksAndComments(in_statement, in_pos);
        if ((std::string::npos == start) || (start >= in_statement.size()))
        {
            return std::string();
        }
        size_t end = start;
        while ((end < in_statement.size()) && std::isalpha(static_cast<unsigned char>(in_statement[end])))
        {
            ++end;
        }
        // Refuses a longer name that merely starts with letters: "SELECT_X" and "SELECT1" give an
        // empty word, while "SELECT*" and "SELECT(1)" give "SELECT".
        if ((end < in_statement.size()) &&
            (std::isalnum(static_cast<unsigned char>(in_statement[end])) || ('_' == in_statement[end])))
        {
            return std::string();
        }
        std::string word = in_statement.substr(start, end - start);
        for (char& c : word)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out_end = end;
        return word;
    }

    std::string FirstWord(const std::string& in_statement, size_t& out_end)
    {
        return WordAt(in_statement, 0, out_end);
    }

    // The text of the string literal after blanks and comments from in_pos ('...' or "...", with
    // Spark's one-character backslash escapes; r'...' raw), with its end in io_pos. False when
    // none stands there, it is left open, or it holds an escape read otherwise (\u, octal).
    bool ReadStringLiteral(const std::string& in_text, size_t& io_pos, std::string& out_value)
    {
        // Works on a copy of the position: io_pos and out_value change only when a whole literal
        // was read, so a caller can try something else after false.
        size_t at = SkipBlanksAndComments(in_text, io_pos);
        if (std::string::npos == at)
        {
            return false;
        }
        // An r that starts a plain word fails the quote test below: for "row" the position moves
        // on to "o", which is no quote.
        const bool isRaw = (at + 1 < in_text.size()) && (('r' == in_text[at]) || ('R' == in_text[at]));
        at += isRaw ? 1 : 0;
        if ((at >= in_text.size()) || (('\'' != in_text[at]) && ('"' != in_text[at])))
        {
            return false;
        }
        const char quote = in_text[at++];
        std::string value;
        while (at < in_text.size())
        {
            const char c = in_text[at++];
            // Tested before the backslash, so a raw literal ends at its first matching quote even
            // behind a backslash: r'a\' reads as a and a backslash.
            if (quote == c)
            {
                out_value.swap(value);
                io_pos = at;
                return true;
            }
            if (('\\' != c) || isRaw)
            {
                value += c;
                continue;
            }
            if (at >= in_text.size())
            {
                return false;
            }
            const char escaped = in_text[at++];
            static const char FROM[] = "0btnrZ";
            static const char TO[] = { '\0', '\b', '\t', '\n', '\r', '\x1A' };
            // A position in FROM is the index of its character in TO: "n" is at 3, where the line
            // break stands.
            const char* found = std::strchr(FROM, escaped);
            if (('u' == escaped) || (std::isdigit(static_cast<unsigned char>(escaped)) && ('0' != escaped)))
            {
                return false;
            }
            // strchr also finds the string's own terminating NUL. An escaped NUL in the text would
            // thus give index 6, one past the six entries of TO.
            if ((nullptr != found) && ('\0' != escaped))
            {
                value += TO[found - FROM];
            }
            else if (('%' == escaped) || ('_' == escaped))
            {
                // Kept escaped, as Spark keeps them for LIKE patterns.
                value += '\\';
                value += escaped;
            }
            else
            {
                // The backslash is dropped and the character stands for itself, as with an escaped
                // quote or a doubled backslash.
                value += escaped;
            }
        }
        return false;
    }
}

bool IsReadOnlyStatement(const std::string& in_statement)
{
    size_t end = 0;
    const std::string word = FirstWord(in_statement, end);
    // The word is compared in upper case, so "select" matches. Text that opens with "(" gives an
    // empty word, and WITH is not listed; both yield false.
    static const char* const READ_ONLY[] = { "SELECT", "SHOW", "DESC", "DESCRIBE", "EXPLAIN", "VALUES" };
    for (const char* keyword : READ_ONLY)
    {
        if (word == keyword)
        {
            // The first word alone proves nothing about what follows a semicolon, so the rest of
            // the text is checked from the word's end on.
            return HoldsOneStatement(in_statement, end);
        }
    }
    return false;
}

bool CanBeStagingStatement(const std::string& in_statement)
{
    size_t end = 0;
    const std::string word = FirstWord(in_statement, end);
    // Looks at the first word only; true does not mean that ReadStagingStatement can read the
    // rest.
    return ("PUT" == word) || ("GET" == word) || ("REMOVE" == word);
}

bool ReadStagingStatement(const std::string& in_statement, std::string& out_verb, std::string& out_localFile)
{
    size_t end = 0;
    const std::string verb = FirstWord(in_statement, end);
    std::string first;
    // REMOVE takes a single literal and names no local file, so out_localFile is emptied instead
    // of keeping the caller's old value.
    if (("REMOVE" == verb) && ReadStringLiteral(in_statement, end, first))
    {
        out_verb = verb;
        out_localFile.clear();
        return true;
    }
    std::string second;
    // The order of the tests is the order of the text, as each one that succeeds moves "end" on:
    // for PUT 'a' INTO 'b' the first literal, INTO, then the second. WordAt takes its start by
    // value, so "end" can be both its start and its result. On false neither output is touched.
    if ((("PUT" != verb) && ("GET" != verb)) || !ReadStringLiteral(in_statement, end, first) ||
        (WordAt(in_statement, end, end) != (("PUT" == verb) ? "INTO" : "TO")) ||
        !ReadStringLiteral(in_statement, end, second))
    {
        return false;
    }
    out_verb = verb;
    // The local file is the source of a PUT and the target of a GET: PUT 'a' INTO 'b' gives a, GET
    // 'a' TO 'b' gives b.
    out_localFile = ("PUT" == verb) ? first : second;
    return true;
}

FenroQueryExecutionContext::FenroQueryExecutionContext(const FenroStatementLimits* in_statement,
                                                       const std::atomic<bool>& in_cancelFlag, bool in_isUserQuery,
                                                       const std::string* in_fallbackQuery) :
    m_fallbackQuery((nullptr != in_fallbackQuery) ? new std::string(*in_fallbackQuery) : nullptr),
    m_resultSetSchema(&m_ownedSchema),
    m_isExecuted(false),
    m_hasFetchedRows(false),
    m_isUserQuery(in_isUserQuery),
    m_cancelFlag(in_cancelFlag),
    m_isSysEnvTable(false),
    m_isLimitZeroQuery(false),
    m_hasCachedSchema(false),
    m_hasMoreRows(true),
    m_hasStatement(nullptr != in_statement),
    m_fetchCxn(nullptr),
    m_isFetchAborted(false)
{
    if (nullptr != in_statement)
    {
        // The limits are copied, so the caller's object may go. The cancel flag is kept by
        // reference and must outlive the context.
        m_statement = *in_statement;
    }
}

void FenroQueryExecutionContext::ResetForNextExecution()
{
    m_isExecuted = false;
    m_hasFetchedRows = false;
    m_isResumedAfterLostLink = false;
    m_hasMoreRows = true;
    // The row context itself is kept for the next run; only its buffer and position go, since they
    // refer to the last result.
    if (!m_currentRowContext.IsNull())
    {
        m_currentRowContext->m_currentBuffer = nullptr;
        m_currentRowContext->m_currentRowIdx = 0;
    }
}

void FenroQueryExecutionContext::AbortFetch()
{
    // The same lock as in SetFetchCxn leaves no gap: either the connection is already registered
    // and is cut here, or the fetch finds the flag set and is refused.
    CriticalSectionLock lock(m_fetchCxnLock);
    m_isFetchAborted.store(true);
    if (nullptr != m_fetchCxn)
    {
        m_fetchCxn->AbortTransport();
    }
}

bool FenroQueryExecutionContext::SetFetchCxn(FenroTCLIServiceIf* in_cxn)
{
    CriticalSectionLock lock(m_fetchCxnLock);
    // Null is accepted even after an abort, so a fetch can take its connection off again. After
    // false the connection is not registered, and AbortFetch could not cut a fetch on it.
    if ((nullptr != in_cxn) && m_isFetchAborted.load())
    {
        return false;
    }
    m_fetchCxn = in_cxn;
    return true;
}

FenroQueryExecutionContext::~FenroQueryExecutionContext()
{
    // The context owns the retrievers it lists by plain pointer.
    for (IFenroDataRetriever* retriever : m_dataRetrievers)
    {
        delete retriever;
    }
}

void FenroResultFilesDownloadContext::ClearHandlers()
{
    // The handlers are owned here. Once they are gone no download is in flight, so the byte count
    // starts again at 0.
    for (FenroResultFileDownloadHandler* handler : m_handlers)
    {
        delete handler;
    }
    m_handlers.clear();
    m_bytesInFlight = 0;
}

namespace
{
    talvo_int64 DeadlineFromNow(talvo_uint64 in_seconds)
    {
        // The steady clock does not jump when the system time is set, so a deadline keeps its
        // distance.
        const talvo_int64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
        // Capped before the cast and the multiplication: INT32_MAX seconds are about 2.1e12 ms,
        // which fits in 64 bits, while an unbounded value could overflow. For 30 seconds the
        // result is now + 30000.
        return now + 1000 * static_cast<talvo_int64>(std::min<talvo_uint64>(in_seconds, INT32_MAX));
    }
}

void FenroResultFilesDownloadContext::StartDeadline(talvo_uint64 in_seconds, bool in_isQueryTimeout)
{
    m_deadlineSeconds.store(in_seconds);
    m_isDeadlineTheQueryTimeout.store(in_isQueryTimeout);
    // Stored last, so a thread that sees the new deadline also finds the seconds and the kind that
    // belong to it.
    m_deadlineMs.store(DeadlineFromNow(in_seconds));
}

void FenroResultFilesDownloadContext::ExtendDeadline()
{
    // A query time-out bounds the work as a whole, so progress must not push it back; other
    // deadlines start anew from now.
    if (m_isDeadlineTheQueryTimeout.load())
    {
        return;
    }
    const talvo_int64 next = DeadlineFromNow(m_deadlineSeconds.load());
    // Never set again once the fetch has cleared it.
    talvo_int64 current = m_deadlineMs.load();
    // A failed exchange loads the present value into "current", and both tests run again. With
    // 5000 stored and 8000 as next, 8000 goes in; if another thread stored 9000 or 0 meanwhile,
    // that value stays.
    while ((0 != current) && (current < next) && !m_deadlineMs.compare_exchange_weak(current, next))
    {
    }
}

FenroHS2AutoQueryExecutionContext::FenroHS2AutoQueryExecutionContext(
    AutoPtr<FenroPooledHS2Cxn>& in_backendCxn, FenroSettings& in_settings, const std::string& in_statement,
    const std::atomic<bool>& in_cancelFlag, ILogger& in_log, const FenroStatementLimits* in_statementLimits,
    bool in_isUserQuery, const std::string* in_fallbackQuery) :
    FenroQueryExecutionContext(in_statementLimits, in_cancelFlag, in_isUserQuery, in_fallbackQuery),
    m_operationHandle{ nullptr, true, &in_backendCxn, &in_log, &in_settings },
    m_hasDirectResultSet(false),
    m_hasDirectCloseOperation(false),
    m_hasDirectOperationStatus(false),
    m_hasDirectResultSetMetadata(false),
    m_queryStartTime(0),
    m_directResults(nullptr),
    m_nextRowOffset(0),
    m_stragglerRetryCount(0),
    m_queryTimeout(0),
    m_heartbeatHandler(nullptr),
    m_isSuccess(false),
    m_isQueryTimeoutSet(false),
    m_isInsert(false),
    m_isExecuteSent(false),
    m_isAccepted(false),
    m_hasResultLinks(false),
    m_canDecompressLZ4(false),
    m_isLZ4Compressed(false),
    m_isDownloadAsync(in_settings.m_isDownloadResultFileAsync),
    m_isDescStatement(false),
    m_settings(&in_settings),
    m_log(&in_log),
    m_backendCxn(in_backendCxn)
{
    m_stragglerManager.Attach(new FenroStragglerManager(in_settings, in_log));
    // Points into this object's own reply, so the handle member follows when a reply fills
    // m_executeResp or a reset empties it.
    m_operationHandle.m_handle = &m_executeResp.operationHandle;
    // Direct results are asked for at execution, once the session's version is known.
    FenroTCLIServiceUtils::InitializeExecStmtReq(m_executeReq, false, in_settings.m_rowsFetchedPerBlock, &in_log);
    m_executeReq.statement = in_statement;
    if (in_isUserQuery)
    {
        // Asked for user queries only; for others m_isInsert stays false whatever the text says.
        m_isInsert = IsInsertStatement(in_statement);
    }
    m_fetchReq.orientation = hs2::TFetchOrientation::FETCH_NEXT;
    m_fetchReq.maxRows = in_settings.m_rowsFetchedPerBlock;
    if (in_settings.m_enableArrow)
    {
        // The setter also marks the optional field as present; Thrift leaves out an optional field
        // that is merely assigned.
        m_fetchReq.__set_maxBytes(in_settings.m_maxBytesPerFetchReq);
    }
}

FenroHS2AutoQueryExecutionContext::~FenroHS2AutoQueryExecutionContext()
{
    // Running downloads use the straggler tracker and m_lock: they go first.
    m_downloadContext.ClearHandlers();
    // Gone before the connection's log, which the handler writes to.
    if (DriverSupport::DSHeartbeatHandler* handler = m_heartbeatHandler.exchange(nullptr))
    {
        // The exchange takes the pointer out in one step, so if another thread takes it as well,
        // only one of them gets it and unregisters the handler.
        handler->Unregister();
    }
    // Only decided here, while the reply and the connection pointer it reads are certain to exist.
    DecideOperationClose();
    // The handle member closes the operation as it goes.
}

void FenroHS2AutoQueryExecutionContext::ResetForNextExecution()
{
    m_downloadContext.ClearHandlers();
    m_downloadContext.m_links.clear();
    m_downloadContext.m_totalRowCount = 0;
    m_downloadContext.m_consecutiveRetries = 0;
    if (DriverSupport::DSHeartbeatHandler* handler = m_heartbeatHandler.exchange(nullptr))
    {
        handler->Unregister();
    }
    // The next run is a new operation: the last one, unread rows and all, is closed now (with
    // the connection's next call when it can wait), as it would be when the statement goes.
    DecideOperationClose();
    // Called by hand because the member lives on into the next run. Close clears its own flag, so
    // this operation is not closed a second time later. It must come before the reply is emptied,
    // which holds the handle being closed.
    m_operationHandle.Close();
    // Forgotten with it, so neither the statement's end nor a cancel meets it again.
    m_executeResp = hs2::TExecuteStatementResp();
    // With the empty handle published, TakeCancel answers UNKNOWN until the next execution's
    // handle is published.
    m_ending.Publish(m_executeResp.operationHandle);
    m_isExecuteSent = false;
    m_isAccepted = false;
    m_hasDirectResultSet = false;
    m_hasDirectCloseOperation = false;
    m_hasDirectOperationStatus = false;
    m_hasDirectResultSetMetadata = false;
    m_directResults = nullptr;
    m_nextRowOffset = 0;
    m_hasResultLinks = false;
    m_isPolled = false;
    m_isClosedAfterLastRows.store(false);
    FenroQueryExecutionContext::ResetForNextExecution();
}

void FenroHS2AutoQueryExecutionContext::DecideOperationClose()
{
    // The server has already closed the operation's handle or been told to, so a close from the
    // handle member is switched off. When the close came with the direct results instead, neither
    // branch runs and the flag keeps its value.
    if (m_isClosedAfterLastRows.load())
    {
        m_operationHandle.m_isCloseOnDestruction = false;
    }
    else if (!m_hasDirectCloseOperation)
    {
        // Executed or not: an operation the server answered with stays open on it until closed
        // (a statement cancelled or timed out while it ran, or freed before its result was read).
        m_operationHandle.m_isCloseOnDestruction = !m_executeResp.operationHandle.operationId.guid.empty() &&
                                                    !m_backendCxn.IsNull() && (nullptr != m_backendCxn->Get());
        // An application's result, read in line or closed early: its close waits on no reply.
        m_operationHandle.m_isCloseLater = m_isUserQuery;
    }
}

void FenroAutoCloseTOperationHandle::Close()
{
    // Read and cleared before anything else, so a second call does nothing, even when this one
    // returns early or its request fails.
    const bool isClosing = m_isCloseOnDestruction;
    m_isCloseOnDestruction = false;
    // The tests run from the outer pointer inwards, since each one guards the dereference in the
    // next.
    if (!isClosing || (nullptr == m_handle) || (nullptr == m_backendCxn) || m_backendCxn->IsNull() ||
        (nullptr == (*m_backendCxn)->Get()))
    {
        return;
    }
    FenroTCLIServiceIf& cxn = *(*m_backendCxn)->Get();
    // A broken connection has no next call to carry the close, so it is not asked. When the
    // connection declines, the close goes on to the ways below.
    if (m_isCloseLater && !cxn.IsBroken() && cxn.CloseOperationLater(*m_handle))
    {
        // Closing the cursor or freeing the statement waits for no reply: the close goes with
        // the connection's next call.
        return;
    }
    // EndOperationNoThrow needs the settings and the pool. The flags passed mean no cancel, only a
    // close.
    if ((nullptr != m_settings) && (nullptr != (*m_backendCxn)->GetPool()))
    {
        // A cut connection's server may be frozen: closing the cursor or freeing the statement
        // never waits for it.
        FenroTCLIServiceClient::EndOperationNoThrow(*m_handle, false, true, *m_backendCxn, *(*m_backendCxn)->GetPool(),
                                                    FenroTCLIServiceClient::EndingRoute::LATER, *m_settings, *m_log);
        return;
    }
    // Without settings or a pool, the close is sent on the operation's own connection. Like the
    // route above it must not throw, since Close also runs while the context is destroyed.
    FenroTCLIServiceClient::CloseOperationNoThrow(*m_handle, *(*m_backendCxn)->Get(), *m_log);
}
}
}
