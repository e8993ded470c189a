#include "DesktopOpener.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
std::function<bool (const juce::String&)>& testHandler()
{
    static std::function<bool (const juce::String&)> handler;
    return handler;
}

#if JUCE_LINUX || JUCE_BSD
// Double fork, so that the opener is not left as a zombie of the host and the
// host never waits for it; execv with an argument vector, so no shell.
bool launchOpener (const juce::String& target)
{
    // Everything the child needs is prepared here: after fork in a host with
    // many threads the child may only make plain system calls.
    juce::String opener;
    for (const auto& dir : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", {}))
    {
        const auto candidate = juce::File::createFileWithoutCheckingPath (dir).getChildFile ("xdg-open");
        if (dir.startsWithChar ('/') && candidate.existsAsFile())
        {
            opener = candidate.getFullPathName();
            break;
        }
    }
    if (opener.isEmpty())
        return false;

    const std::string path = opener.toStdString();
    const std::string arg = target.toStdString();
    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            char* const argv[] = { const_cast<char*> (path.c_str()), const_cast<char*> (arg.c_str()), nullptr };
            execv (argv[0], argv);
        }
        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}
    return true;
}
#endif
} // namespace

namespace DesktopOpener
{
bool openFile (const juce::File& fileOrFolder)
{
    if (testHandler())
        return testHandler() (fileOrFolder.getFullPathName());

#if JUCE_LINUX || JUCE_BSD
    return fileOrFolder.exists() && launchOpener (fileOrFolder.getFullPathName());
#else
    return fileOrFolder.startAsProcess();
#endif
}

bool openUrl (const juce::URL& url)
{
    if (testHandler())
        return testHandler() (url.toString (true));

#if JUCE_LINUX || JUCE_BSD
    const auto text = url.toString (true);
    return (text.startsWithIgnoreCase ("https://") || text.startsWithIgnoreCase ("http://")) && launchOpener (text);
#else
    return url.launchInDefaultBrowser();
#endif
}

void setHandlerForTesting (std::function<bool (const juce::String&)> handler)
{
    testHandler() = std::move (handler);
}
} // namespace DesktopOpener
