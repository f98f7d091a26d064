// Compiles every layout header in each build, so that their offset and size checks hold on
// every compiler and for both runtimes, whether or not code uses them yet.

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/camera.h"
#include "host/layouts/extender.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/files.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/magic.h"
#include "host/layouts/places.h"
#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"
#include "host/layouts/ui.h"
