// Placeholder until the application forms land.
#include "applications/application_form.hpp"

namespace prism {
void run_application_form(int) {}
}  // namespace prism
