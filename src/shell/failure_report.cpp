/*
 * Turns the exception being handled into a text and an exit status, by throwing it again and
 * sorting it by type.
 */
#include "shell/failure_report.hpp"

#include <exception>

#include "console/console.hpp"
#include "shell/data_file_lookup.hpp"

namespace prism {

namespace {
constexpr int console_failure_status = 1;
constexpr int missing_data_status = 2;
}  // namespace

FailureReport report_current_failure() {
    try {
        // With no exception in hand a bare throw calls std::terminate. DataFileMissing must be
        // caught before std::exception, its base, to keep its status of 2.
        throw;
    } catch (const DataFileMissing& missing) {
        return {missing.what(), missing_data_status};
    } catch (const ConsoleFailure& failure) {
        return {failure.what(), console_failure_status};
    } catch (const std::exception& error) {
        return {error.what(), console_failure_status};
    } catch (...) {
        return {"an unknown failure", console_failure_status};
    }
}

}  // namespace prism
