/*
 * Holds the state a run shares. Each problem is stored with the journal's current step, counted
 * and noted.
 */
#include "SoakSession.h"

CSoakSession::CSoakSession(CQRB517View& view, CDevsimHarness& sim, CShellTestRig& rig, std::uint64_t seed)
    : m_view(view), m_sim(sim), m_rig(rig), m_seed(seed), m_random(seed) {}

void CSoakSession::Problem(const std::string& what) {
  m_problems.push_back("step " + std::to_string(m_journal.CurrentStep()) + ": " + what);
  m_journal.Count("problems");
  m_journal.Note("PROBLEM: " + what);
}
