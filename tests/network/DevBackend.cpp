/*
 * Runs the development server inside the test process on its own temporary folder and points the
 * game at it. Start() and Stop() may be repeated, and the data folder outlives a restart.
 */
#include "DevBackend.h"

#include "game/network/DeploymentSettings.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

DevBackend::DevBackend(bool copyContent)
{
    char pattern[] = "/tmp/cinestory-backend-XXXXXX";
    // mkdtemp() writes the final name into the array, so it cannot be a string constant.
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_Root = pattern;
    m_Content = CINESTORY_CONTENT_SERVER_DIR;
    // A test that changes content needs its own copy, or it would alter the shared folder.
    if (copyContent) {
        fs::copy(m_Content, m_Root / "content", fs::copy_options::recursive);
        m_Content = m_Root / "content";
    }
    m_Options.dataDir = m_Root / "data";
    m_Options.contentDir = m_Content;
    m_Options.seedDir = CINESTORY_SERVER_SEED_DIR;
    m_Options.threads = 8;
    Start();
}

DevBackend::~DevBackend()
{
    Stop();
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void DevBackend::Start()
{
    if (m_Server)
        return;
    // A free port each time; a test that restarts the server points the game at it again.
    m_Options.port = 0;
    m_Server = std::make_unique<devserver::Server>(m_Options);
    m_Port = m_Server->Start();
}

void DevBackend::Stop()
{
    if (m_Server)
        m_Server->Stop();
    m_Server.reset();
}

void DevBackend::UseForGame() const
{
    DeploymentSettings::Set({ BackendUrl(), BaseUrl(), BaseUrl() });
}

}
