#pragma once
// Packing and unpacking many note bodies at once, on all cores. Each body is one zlib stream
// (window bits 15, memory level 8, default strategy), the same bytes whichever thread packs it.
#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <functional>

class QSemaphore;

// Packs one body at level (0 to 9). 0 on success, else zlib's error.
int DeflateBody(QByteArrayView body, int level, QByteArray& packed);

// Unpacks one zlib stream; bytes after its end are ignored. Fails (TZlib::ResultOutputLimit)
// beyond maxOutput bytes. When shared is given, every byte produced is also counted there, and
// the call fails once that count passes sharedLimit: bodies unpacked side by side share one
// budget, so together they never hold much more than it. body ends up exactly the size it holds.
int InflateBody(QByteArrayView packed, qint64 maxOutput, QByteArray& body,
                std::atomic<qint64>* shared = nullptr, qint64 sharedLimit = 0);

// Runs job(i) for every i in [0, count) on the global thread pool and waits for all of them;
// job must not throw.
// pump, when given, is called on the calling thread every few milliseconds meanwhile (to keep a
// window painted); small batches (weight below a few hundred KiB) run on the calling thread.
void RunBodyJobs(int count, qint64 weight, const std::function<void(int)>& job, const std::function<void()>& pump);

// Waits until done has been released count times. pump, when given, is called on this thread
// every few milliseconds meanwhile; when it throws, stop is called (the jobs are to end early),
// the rest are waited for, since they may use the caller's frame, and the exception goes on.
void AwaitJobs(QSemaphore& done, int count, const std::function<void()>& pump, const std::function<void()>& stop);
