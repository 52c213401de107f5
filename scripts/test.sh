#!/usr/bin/env bash
# Does everything on a fresh machine: installs what is missing, configures, builds and runs
# every test. With --sanitize the same in a separate AddressSanitizer + UBSan build. With
# --thread only the cases that run work on several threads, in a ThreadSanitizer build: the
# test cases whose names match threaded_cases below: a gtest suite or case name containing
# "Threaded" or "Parallel"; the work-ahead helper's; the worker queue's; the background
# disposal's; every test of the model (built on several threads), of the search (its content
# look-ahead) and of the program (which loads and validates); the validation's (SequenceValidator, SequenceCheck,
# Validator, Validation/: it parses, hashes and reads folders ahead on other threads); the PDF
# view's (it draws pages on a pool thread); and the download's and the print job's
# (background copies, and the tests' own helper threads). Name new ones so, or add a word to
# the pattern.
set -euo pipefail
cd "$(dirname "$0")/.."

threaded_cases='Threaded|Parallel|WorkAhead|WorkerQueue|BackgroundDisposal|^model\.|^search\.|^app\.|Validator|SequenceCheck|Validation/|DocumentView|PdfPreview|BackgroundFileCopier|DownloadJob|PrintJob'

build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
ctest_args=()
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-asan
  cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON -DRV_BUILD_BENCHMARKS=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--thread" ]; then
  build_dir=build-tsan
  cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE_THREAD=ON -DRV_BUILD_BENCHMARKS=OFF)
  ctest_args=(-R "$threaded_cases")
  # Tests that drop privileges fork a child of the threaded test process.
  # Qt and the other system libraries are not instrumented: what they allocate and free
  # on their own threads is not judged, only the accesses of our code. Qt's QMutex is not
  # seen either: a task that waited in a QThreadPool's queue shows as a race once a worker
  # takes it, so our threads hand queued work over under std locks.
  export TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
fi

bash scripts/setup.sh
cmake -S . -B "$build_dir" "${cmake_args[@]}"
cmake --build "$build_dir" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600 "${ctest_args[@]}"
