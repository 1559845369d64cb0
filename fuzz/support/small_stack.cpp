// The fuzz entries run on a thread with a common thread's stack, so that a
// reader that recurses with the reply's depth overflows under the fuzzer as
// it would in an application's thread.
//
// One such thread serves every input of the process: a thread made per
// input would halve the runs a second. Between inputs it waits with a
// shallow stack, so the leak checker, which scans a thread's stack only
// above its stack pointer, sees nothing a finished run left behind.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/fuzz_support.h"

namespace fuzzing {

namespace {

void Fail(const char* what, int error) {
    std::fprintf(stderr, "OnSmallStack: %s: %s\n", what, std::strerror(error));
    std::abort();
}

class Worker {
public:
    Worker() {
        pthread_attr_t attr;
        int rc = pthread_attr_init(&attr);
        if (rc != 0) Fail("pthread_attr_init", rc);
        rc = pthread_attr_setstacksize(&attr, kThreadStackSize);
        if (rc != 0) Fail("pthread_attr_setstacksize", rc);
        // The thread inherits the signal mask: SIGALRM blocked there keeps
        // libFuzzer's time-out alarm on the fuzzing thread, which waits for
        // the run and reports it.
        sigset_t alarm, previous;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, &previous);
        pthread_t thread;
        rc = pthread_create(&thread, &attr, &Worker::Main, this);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        pthread_attr_destroy(&attr);
        if (rc != 0) Fail("pthread_create", rc);
        pthread_detach(thread);
    }

    void Run(void (*run)(void*), void* context) {
        pthread_mutex_lock(&m_mutex);
        m_run = run;
        m_context = context;
        m_done = false;
        pthread_cond_broadcast(&m_changed);
        while (!m_done) pthread_cond_wait(&m_changed, &m_mutex);
        pthread_mutex_unlock(&m_mutex);
    }

private:
    static void* Main(void* self) {
        static_cast<Worker*>(self)->Serve();
        return nullptr;
    }
    void Serve() {
        pthread_mutex_lock(&m_mutex);
        for (;;) {
            while (!m_run) pthread_cond_wait(&m_changed, &m_mutex);
            void (*run)(void*) = m_run;
            void* context = m_context;
            pthread_mutex_unlock(&m_mutex);
            run(context);
            pthread_mutex_lock(&m_mutex);
            m_run = nullptr;
            m_done = true;
            pthread_cond_broadcast(&m_changed);
        }
    }

    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t m_changed = PTHREAD_COND_INITIALIZER;
    void (*m_run)(void*) = nullptr;
    void* m_context = nullptr;
    bool m_done = false;
};

}  // namespace

void OnSmallStack(void (*run)(void*), void* context) {
    // Made on first use and kept for the life of the process.
    static Worker* worker = new Worker();
    worker->Run(run, context);
}

}  // namespace fuzzing
