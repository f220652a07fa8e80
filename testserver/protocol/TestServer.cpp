/*
 * Runs a Thrift server over SQLite databases, from preparing the data to removing it. Start builds
 * the layout, fills the database and creates the shared handler before it listens, then hands over
 * to an accept thread. That thread gives each accepted connection a thread of its own, which
 * builds a transport stack and processes requests until the client leaves or the server stops.
 * Stop reverses this: it raises the stop flag, wakes blocked calls, joins the threads and only
 * then releases the handler, the database and the folder.
 */
#include "testserver/protocol/TestServer.h"

#include "testserver/storage/BuilderTables.h"
#include "testserver/protocol/ConnectionContext.h"
#include "testserver/faults/FaultTransport.h"
#include "testserver/faults/FetchReplayProcessor.h"
#include "testserver/protocol/HiveServer1Handler.h"
#include "testserver/faults/ReplyDumpTransport.h"
#include "testserver/protocol/ServerTransportStack.h"
#include "testserver/protocol/ServiceHandler.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/protocol/UnknownMethodProcessor.h"

// The processor is a template of the generated service; its members are instantiated here.
#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TServerSocket.h>
#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <list>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

using apache::thrift::transport::TServerSocket;
using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // A FetchResults delay applies to replayed replies too.
    int FetchDelayMs(const TestServerConfig& in_config)
    {
        // The first matching rule wins, and without one the delay is 0. The rules come from the
        // start-up configuration, not from the injector that can change at run time.
        for (const FaultRule& rule : in_config.m_faults)
        {
            if ((FaultAction::DELAY == rule.m_action) && ("FetchResults" == rule.m_method))
            {
                return rule.m_delayMs;
            }
        }
        return 0;
    }

    // Callback for nftw: it returns 0 even when a removal fails, since any other value would end
    // the walk and leave the remaining entries.
    int RemoveEntry(const char* in_path, const struct stat*, int, struct FTW*)
    {
        ::remove(in_path);
        return 0;
    }

    std::string MakeTemporaryDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters in
        // this very buffer, so after success pattern holds the real folder name.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/gravlin-testserver-XXXXXX";
        if (nullptr == ::mkdtemp(&pattern[0]))
        {
            throw SqlError("HY000", errno, "Cannot make a database folder from " + pattern);
        }
        return pattern;
    }

    // A connection's thread with a flag shared between the thread and the accept loop. The flag
    // tells the loop that a join will not wait for a client still being served.
    struct ConnectionThread
    {
        std::thread m_thread;
        std::shared_ptr<std::atomic<bool>> m_done;
    };
}

    // The log limit is read from m_config because in_config has already been moved from; this
    // relies on m_config being declared before m_log.
    TestServer::TestServer(TestServerConfig in_config)
        : m_config(std::move(in_config)), m_log(m_config.m_requestLogLimit)
    {
        for (const FaultRule& rule : m_config.m_faults)
        {
            m_faults.Add(rule);
        }
    }

    TestServer::~TestServer()
    {
        Stop();
    }

    std::size_t TestServer::GetSessionCount() const
    {
        // The handler exists only between Start and Stop; outside that time the count is 0.
        return m_handler ? m_handler->GetSessionCount() : 0;
    }

    std::size_t TestServer::GetOperationCount() const
    {
        return m_handler ? m_handler->GetOperationCount() : 0;
    }

    void TestServer::Start()
    {
        m_directory = m_config.m_databaseDirectory;
        if (m_directory.empty())
        {
            m_directory = MakeTemporaryDirectory();
            m_ownsDirectory = true;
        }
        DatabaseLayout layout{m_directory, m_config.m_extraSchemas, m_config.m_catalogName, {}, {}, {}, m_config.m_dbmsVersion,
                              m_config.m_sparkRelease};
        // Every extra catalog gets a "default" schema, and the configured catalog and schema pairs
        // are added after these.
        for (const std::string& catalog : m_config.m_extraCatalogs)
        {
            layout.m_catalogSchemas.emplace_back(catalog, "default");
        }
        layout.m_catalogSchemas.insert(layout.m_catalogSchemas.end(), m_config.m_extraCatalogSchemas.begin(),
                                       m_config.m_extraCatalogSchemas.end());
        // Comments are keyed by the SQLite schema name that the catalog and schema map to, so the
        // same table name in two catalogs can carry different comments.
        for (const TableComment& comment : m_config.m_tableComments)
        {
            const std::string schema = SqliteSchemaName(m_config.m_catalogName, comment.m_catalog, comment.m_schema);
            layout.m_tableComments[{schema, comment.m_table}] = comment.m_comment;
        }
        for (const ColumnComment& comment : m_config.m_columnComments)
        {
            const std::string schema = SqliteSchemaName(m_config.m_catalogName, comment.m_catalog, comment.m_schema);
            layout.m_columnComments[{schema, comment.m_table, comment.m_column}] = comment.m_comment;
        }
        m_keptOpen = std::make_shared<SqliteDatabase>(layout);
        // The builder tables come before the start-up SQL, so that SQL can use them. Both run
        // before the server listens, so no client sees a half-filled database.
        if (!m_config.m_builderTablesSchema.empty())
        {
            m_keptOpen->ExecuteScript(BuilderTablesSql(m_keptOpen->ToSqliteSchema("", m_config.m_builderTablesSchema)));
        }
        if (!m_config.m_initSql.empty())
        {
            m_keptOpen->ExecuteScript(m_config.m_initSql);
        }
        m_layout = std::make_shared<const DatabaseLayout>(layout);
        m_handler = std::make_shared<ServiceHandler>(m_config, layout, m_faults, m_log);
        if (!m_config.m_replayFetchFile.empty())
        {
            m_replayedReplies = ReadFetchReplies(m_config.m_replayFetchFile);
        }

        m_listener = std::make_shared<TServerSocket>(m_config.m_host, m_config.m_port);
        // Connections blocked in a read wake up when the server stops.
        m_listener->setInterruptableChildren(true);
        // Thrift rejects a change to the interruptable setting once the socket listens, hence the
        // order. With a configured port of 0 the system picks one, which getPort can report only
        // after this call.
        m_listener->listen();
        m_port = m_listener->getPort();
        // Cleared before the thread starts: after an earlier Stop the flag is still true and
        // AcceptLoop would end at once.
        m_stopping = false;
        m_acceptThread = std::thread([this]() { AcceptLoop(); });
    }

    void TestServer::AcceptLoop()
    {
        std::list<ConnectionThread> threads;
        while (!m_stopping)
        {
            std::shared_ptr<TTransport> socket;
            try
            {
                socket = m_listener->accept();
            }
            catch (const TTransportException&)
            {
                // Stop sets the flag before it interrupts the listener, so an interrupted accept
                // ends the loop here. Any other accept failure is passed over and the loop goes
                // on.
                if (m_stopping)
                {
                    break;
                }
                continue;
            }
            if (std::chrono::steady_clock::now().time_since_epoch().count() < m_refuseUntil.load())
            {
                // Counted first: a client that sees the close may read the count at once.
                ++m_refused;
                socket->close();
                continue;
            }
            // Finished connections are joined as new ones arrive, so threads do not pile up.
            for (auto it = threads.begin(); it != threads.end();)
            {
                if (it->m_done->load())
                {
                    it->m_thread.join();
                    it = threads.erase(it);
                }
                else
                {
                    ++it;
                }
            }
            auto done = std::make_shared<std::atomic<bool>>(false);
            threads.push_back(ConnectionThread{std::thread([this, socket, done]() {
                                                   Serve(socket);
                                                   done->store(true);
                                               }),
                                               done});
        }
        // Joining here means that Stop, by joining the accept thread alone, also waits for every
        // connection.
        for (ConnectionThread& connection : threads)
        {
            connection.m_thread.join();
        }
    }

    void TestServer::Serve(std::shared_ptr<TTransport> in_socket)
    {
        ++m_connections;
        try
        {
            // Built inside the try, so a connection whose set-up throws is still closed and
            // uncounted below.
            ServerTransportStack stack = MakeServerTransportStack(m_config, in_socket);
            ConnectionContext context{stack.m_user, stack.m_top.get(), stack.m_isDelegated};
            if (const auto socket = std::dynamic_pointer_cast<apache::thrift::transport::TSocket>(in_socket))
            {
                context.m_socket = socket->getSocketFD();
            }
            ConnectionContextScope scope(context);
            // No string or list in a request may claim more than a request may hold.
            const int32_t limit = static_cast<int32_t>(std::min<uint32_t>(m_config.m_maxFrameBytes, INT32_MAX));
            std::shared_ptr<TTransport> transport = stack.m_top;
            if (!m_config.m_replyDumpFile.empty())
            {
                transport = std::make_shared<ReplyDumpTransport>(transport, m_config.m_replyDumpFile);
            }
            // The last two arguments let the server read messages without a version header while
            // it always writes one.
            auto protocol =
                std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport, limit, limit, false, true);
            std::shared_ptr<apache::thrift::TProcessor> processor;
            // This handler is made anew for each connection, whereas the other branch shares
            // m_handler, so its sessions outlive a connection.
            if (m_config.m_isHiveServer1)
            {
                processor = MakeHiveServer1Processor(
                    std::make_shared<HiveServer1Handler>(m_config, *m_layout, m_faults, m_log));
            }
            else
            {
                processor = std::make_shared<FetchReplayProcessor>(
                    m_handler, m_config.m_unknownMethods,
                    m_config.m_replayFetchFile.empty() ? nullptr : &m_replayedReplies, FetchDelayMs(m_config),
                    [handler = m_handler](const std::string& in_guid) { return handler->IsCommandOperation(in_guid); });
            }
            // The flags are checked between requests; a request in progress is finished first.
            while (!m_stopping && !stack.m_top->IsDropped() && processor->process(protocol, protocol, nullptr))
            {
            }
        }
        catch (const std::exception&)
        {
            // The client went away, was refused, or sent what is not a message: the connection ends.
        }
        in_socket->close();
        --m_connections;
    }

    void TestServer::ForgetSessions(bool in_asErrorStatus)
    {
        m_handler->ForgetSessions(in_asErrorStatus);
    }

    void TestServer::RefuseConnections(int in_milliseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(in_milliseconds);
        // Stored in the clock's own ticks, as AcceptLoop compares raw counts. With nanosecond
        // ticks, 500 ms adds 500000000. A later call replaces the window, and 0 ends it.
        m_refuseUntil = std::chrono::duration_cast<std::chrono::steady_clock::duration>(until.time_since_epoch()).count();
    }

    void TestServer::Stop()
    {
        // Without a listener this part is skipped, so the destructor may call Stop again after an
        // explicit one.
        if (m_listener)
        {
            m_stopping = true;
            m_listener->interrupt();
            m_listener->interruptChildren();
            // The thread is not joinable if Start threw after making the listener but before
            // starting it.
            if (m_acceptThread.joinable())
            {
                m_acceptThread.join();
            }
            m_listener->close();
            m_listener.reset();
        }
        m_handler.reset();
        m_keptOpen.reset();
        // Only a folder made by Start is removed, after the database is released. FTW_DEPTH visits
        // contents before their folder, which remove needs empty, and FTW_PHYS keeps the walk from
        // following symbolic links.
        if (m_ownsDirectory)
        {
            ::nftw(m_directory.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
            m_ownsDirectory = false;
        }
    }
}
}
