#pragma once
// Follows one server-side property (a session variable set with "SET key=value") whose value
// changes how the driver itself behaves: recognises statements that set it, applies the value
// once such a statement succeeded, and reads it from the server again after a new session.

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class IMessageSource;
}

namespace Fenro
{
    class FenroSettings;
    class FenroSSPropertyManager;

    /// What the managers need of one statement execution.
    class IFenroSSPExecutionContext
    {
    public:
        virtual ~IFenroSSPExecutionContext() {}

        /// The statement text of the execution.
        virtual const std::string& GetStatementText() const = 0;

        /// Replaces the statement of the request that will be sent.
        virtual void SetRequestStatement(const std::string& in_statement) = 0;

        /// The schema and table of a generated DESC statement; both null when it is none.
        virtual const std::string* GetDescSchemaName() const = 0;
        virtual const std::string* GetDescTableName() const = 0;

        /// Whether the operation ended in SUCCESS_STATUS or SUCCESS_WITH_INFO_STATUS.
        virtual bool IsSuccess() const = 0;
    };

    /// Reads a server-side property from the connection's session.
    class IFenroServerSidePropertySource
    {
    public:
        virtual ~IFenroServerSidePropertySource() {}

        /// The answer of "SET <key>": text of the form key=value, empty when there is no row.
        virtual std::string GetServerSideProperty(const std::string& in_key) = 0;
    };

    /// One execution as the managers see it: its context, and what each manager's beginning left
    /// for its end, so that an end uses its own beginning's value and releases only its own lock.
    class FenroSSPExecution
    {
    public:
        explicit FenroSSPExecution(IFenroSSPExecutionContext& in_context) : m_context(in_context) {}

        IFenroSSPExecutionContext& GetContext() { return m_context; }

        struct ManagerState
        {
            const FenroSSPropertyManager* m_manager = nullptr;
            /// The manager's own handling took the property lock.
            bool m_isHandled = false;
            /// A value was found in the statement, and the property lock is held for it.
            bool m_hasValue = false;
            std::string m_value;
        };

        /// The state of in_manager in this execution, made on first use.
        ManagerState& StateOf(const FenroSSPropertyManager& in_manager);

        /// The state of in_manager, or null when its beginning did not run.
        ManagerState* FindStateOf(const FenroSSPropertyManager& in_manager);

        /// Room for the states of in_count managers, made at once.
        void Reserve(size_t in_count) { m_states.reserve(in_count); }

    private:
        IFenroSSPExecutionContext& m_context;
        std::vector<ManagerState> m_states;
    };

    class FenroSSPropertyManager
    {
    public:
        /// None of the three is owned.
        FenroSSPropertyManager(Support::ILogger& in_log, const FenroSettings& in_settings,
                               Support::IMessageSource* in_messages);

        virtual ~FenroSSPropertyManager();

        /// The property's key, in lower case; a text that lives as long as the program.
        virtual const char* GetLowerCaseSspKeyName() const = 0;

        /// Takes a new value into effect.
        virtual void ApplySettingsFromSSPValue(const std::string& in_value) = 0;

        /// Before a statement runs. Takes the property lock when the statement sets the property;
        /// it stays held until NotifyExecEnd of the same execution, on the same thread.
        void NotifyExecBegin(FenroSSPExecution& io_execution, IFenroServerSidePropertySource& in_client);

        /// After the statement, succeeded or not: applies a value the statement set when it
        /// succeeded, and releases what NotifyExecBegin of this execution took.
        void NotifyExecEnd(FenroSSPExecution& io_execution);

        /// After a new session: the property is read again when next needed.
        void NotifyOpenSession();

        /// Reads the property from the server when a refresh is due; never fails the caller.
        void RefreshSSProperty(IFenroServerSidePropertySource& in_client);

        /// Whether the statement sets the property; out_value is everything after "=".
        bool GetSSPValue(const std::string& in_statement, std::string& out_value) const;

    protected:
        /// True when the subclass handled the beginning itself (and then holds the property lock).
        virtual bool HandleExecBegin(IFenroSSPExecutionContext& in_context, IFenroServerSidePropertySource& in_client);

        /// True when the subclass handled the end itself (and released the property lock).
        virtual bool HandleExecEnd(IFenroSSPExecutionContext& in_context);

        virtual bool IsSspSupportedByServer() = 0;

        Support::CriticalSection m_flagLock;
        Support::CriticalSection m_propertyLock;
        const FenroSettings& m_settings;
        Support::ILogger& m_log;
        Support::IMessageSource* m_messages;
        bool m_isRefreshNeeded;
    };

    /// Runs the beginning of every manager of a connection (null entries skipped) for one
    /// execution, and their ends when it goes out of scope: on the same thread and on every way
    /// out, so no property lock outlives its statement. Anything an end throws is ignored.
    class FenroSSPExecutionGuard
    {
    public:
        FenroSSPExecutionGuard(const std::vector<FenroSSPropertyManager*>& in_managers,
                               IFenroSSPExecutionContext& in_context,
                               IFenroServerSidePropertySource& in_client);

        ~FenroSSPExecutionGuard();

        FenroSSPExecutionGuard(const FenroSSPExecutionGuard&) = delete;
        FenroSSPExecutionGuard& operator=(const FenroSSPExecutionGuard&) = delete;

    private:
        void EndAll();

        FenroSSPExecution m_execution;
        std::vector<FenroSSPropertyManager*> m_begun;
    };
}
}
