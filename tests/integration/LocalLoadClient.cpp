// An application with ICU, OpenSSL and Thrift of its own loads the driver with RTLD_LOCAL,
// connects, reads information and disconnects; its own libraries keep working beside the
// driver's.

#include "ClientSettings.h"

#include <thrift/transport/TBufferTransports.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <unicode/utypes.h>

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    // Returns 1 so that main can report a failure and end with that exit code in one statement.
    int Fail(const char* in_what)
    {
        std::fprintf(stderr, "LocalLoadClient: %s\n", in_what);
        return 1;
    }

    /// The application's own ICU, OpenSSL and Thrift at work: a conversion, a digest and a
    /// buffer round trip.
    bool OwnLibrariesWork()
    {
        // The memory buffer needs no connection or server, so this exercises Thrift code entirely
        // inside the process.
        apache::thrift::transport::TMemoryBuffer buffer;
        const uint8_t bytes[3] = {1, 2, 3};
        buffer.write(bytes, 3);
        uint8_t back[3] = {0, 0, 0};
        // Checking the last byte as well as the count shows that the data arrived, since back
        // starts as zeros.
        if ((3 != buffer.read(back, 3)) || (3 != back[2]))
        {
            return false;
        }
        // ICU functions return at once when the status passed in already holds a failure, so it
        // must start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open("ISO-8859-1", &status);
        if (U_FAILURE(status))
        {
            return false;
        }
        ucnv_close(converter);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // SHA-256 yields 32 bytes, and that length is what gets checked; the digest's content is
        // not compared.
        return (1 == EVP_Digest("abc", 3, digest, &length, EVP_sha256(), nullptr)) && (32 == length) &&
            (nullptr != OpenSSL_version(OPENSSL_VERSION));
    }
}

// The application's own libraries are exercised once before the driver is loaded and once after it
// has been used. A failure in the second run only therefore points to the driver's presence in the
// process.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        return Fail("usage: LocalLoadClient <driver library>");
    }
    // Must be a writable array, because mkdtemp replaces the six X characters in place. From then
    // on folder holds the real path.
    char folder[] = "/tmp/talvo-localload-XXXXXX";
    if (nullptr == ::mkdtemp(folder))
    {
        return Fail("no scratch folder");
    }
    TalvoTest::WriteClientSettings(folder, "UTF-16");
    if (!OwnLibrariesWork())
    {
        return Fail("the application's own ICU, OpenSSL or Thrift failed before loading");
    }
    // The driver is opened directly, with no driver manager in between, so the calls below go
    // straight into it.
    void* library = ::dlopen(argv[1], RTLD_LOCAL | RTLD_NOW);
    if (nullptr == library)
    {
        return Fail(::dlerror());
    }
    // The driver's symbols stay out of the global namespace.
    if (nullptr != ::dlsym(RTLD_DEFAULT, "SQLDriverConnect"))
    {
        return Fail("the driver's functions reached the global symbol table");
    }
    typedef SQLRETURN (*AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    typedef SQLRETURN (*FreeHandle)(SQLSMALLINT, SQLHANDLE);
    typedef SQLRETURN (*SetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    typedef SQLRETURN (*DriverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                       SQLUSMALLINT);
    typedef SQLRETURN (*GetInfo)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    typedef SQLRETURN (*Disconnect)(SQLHDBC);
    typedef SQLRETURN (*GetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                                    SQLSMALLINT*);
    // Looking the names up through the library handle finds them although they are absent from the
    // global scope.
    auto allocHandle = reinterpret_cast<AllocHandle>(::dlsym(library, "SQLAllocHandle"));
    auto freeHandle = reinterpret_cast<FreeHandle>(::dlsym(library, "SQLFreeHandle"));
    auto setEnvAttr = reinterpret_cast<SetEnvAttr>(::dlsym(library, "SQLSetEnvAttr"));
    auto driverConnect = reinterpret_cast<DriverConnect>(::dlsym(library, "SQLDriverConnect"));
    auto getInfo = reinterpret_cast<GetInfo>(::dlsym(library, "SQLGetInfo"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "SQLDisconnect"));
    auto getDiagRec = reinterpret_cast<GetDiagRec>(::dlsym(library, "SQLGetDiagRec"));
    if (!allocHandle || !freeHandle || !setEnvAttr || !driverConnect || !getInfo || !disconnect || !getDiagRec)
    {
        return Fail("an ODBC function is missing");
    }
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    // The order matters: the version must be set on the environment before a connection is
    // allocated from it, and the chain stops at the first step that fails.
    if (!SQL_SUCCEEDED(allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)) ||
        !SQL_SUCCEEDED(setEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(allocHandle(SQL_HANDLE_DBC, environment, &connection)))
    {
        return Fail("allocating the handles failed");
    }
    SQLCHAR in[] = "DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret";
    SQLCHAR out[256];
    SQLSMALLINT outLength = 0;
    // SQLCHAR is one byte wide, so sizeof(out) is right as a count of characters too.
    if (!SQL_SUCCEEDED(driverConnect(connection, nullptr, in, SQL_NTS, out, sizeof(out), &outLength,
                                     SQL_DRIVER_NOPROMPT)))
    {
        // Both buffers start zeroed, so they print as empty strings if no record can be read.
        SQLCHAR state[6] = {0};
        SQLCHAR message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        getDiagRec(SQL_HANDLE_DBC, connection, 1, state, &native, message, sizeof(message), &length);
        std::fprintf(stderr, "LocalLoadClient: %s %s\n", state, message);
        return Fail("connecting failed");
    }
    char name[64] = {0};
    SQLSMALLINT nameLength = 0;
    // Only the major version is compared, so "03.52" and "03.80" would both pass. The full text is
    // printed at the end.
    if (!SQL_SUCCEEDED(getInfo(connection, SQL_DRIVER_ODBC_VER, name, sizeof(name), &nameLength)) ||
        (0 != std::strncmp(name, "03.", 3)))
    {
        return Fail("SQLGetInfo(SQL_DRIVER_ODBC_VER) failed");
    }
    // The chain keeps the order ODBC requires: disconnect, then free the connection, then the
    // environment.
    if (!SQL_SUCCEEDED(disconnect(connection)) || !SQL_SUCCEEDED(freeHandle(SQL_HANDLE_DBC, connection)) ||
        !SQL_SUCCEEDED(freeHandle(SQL_HANDLE_ENV, environment)))
    {
        return Fail("disconnecting or freeing failed");
    }
    // Runs with the driver's handles freed but its library still loaded, so both sets of libraries
    // share the process at this point.
    if (!OwnLibrariesWork())
    {
        return Fail("the application's own ICU, OpenSSL or Thrift failed beside the driver");
    }
    // Not unloaded: the leak check must still name the installer library's lasting allocations.
    std::system((std::string("rm -rf ") + folder).c_str());
    std::printf("LocalLoadClient: ok (%s)\n", name);
    return 0;
}
