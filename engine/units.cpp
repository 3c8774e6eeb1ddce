/*
 * Chains the unit constants from PPM, so the assignment order matters.
 */
#include "engine/document.h"

namespace engine {

Units startupUnits() {
  Units u;
  u.PPM = 0.002834645f;
  u.theModule = static_cast<float>(static_cast<double>(u.PPM) * 500.0);
  // A module is 500 micrometres, half a millimetre, hence the halving.
  u.theConA = static_cast<float>((1.0 / static_cast<double>(u.theModule)) / 2.0);
  u.theConZ = static_cast<float>(1.0 / static_cast<double>(u.theConA));
  return u;
}

}  // namespace engine
