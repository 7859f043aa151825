# English language module: every text of the composer's windows and messages.

# Application
string 57344 "Zintro"
string 61225 "Zintro"
string 61226 "Multimedia message composer, version 0.1"
string 61227 "Copyright (C) Kavex. All rights reserved."
string 61244 "Some of the media components that Zintro needs are missing or could not be started. Please reinstall the application."

# Common buttons
string 61252 "Cancel"
string 61262 "Cancel"
string 61301 "OK"
string 61302 "Yes"
string 61303 "No"

# File errors (%s is the file name)
string 61253 "An error occurred while accessing the file %s."
string 61254 "There is not enough space on the disk."
string 61255 "The file is not valid."
string 61256 "The file %s is being used by another program."
string 61257 "Access to the file %s was denied."
string 61258 "The file %s could not be found."
string 61259 "The path is not valid."

# Media conversion
string 61260 "Converting Media"
string 61261 "Converting the media file..."
string 61290 "The media file could not be converted. Please try another file."

# Options sheet (%i x %i is a resolution in pixels)
string 125 "Please enter the sound's size limit as a whole number of KB."
string 126 "Please enter the video's size limit as a whole number of KB."
string 61263 "Audio"
string 61264 "Image"
string 61265 "Video"
string 61266 "Size limit"
string 61267 "Largest size of the file (KB):"
string 61268 "Convert sounds without asking"
string 61269 "Pictures"
string 61270 "Quality:"
string 61271 "Small file"
string 61272 "Best picture"
string 61273 "Reduce larger pictures"
string 61274 "Resolution:"
string 61275 "Convert pictures without asking"
string 61276 "Picture size"
string 61277 "128 x 96 (small)"
string 61278 "176 x 144 (QCIF)"
string 61279 "Convert videos without asking"
string 61280 "Options"
string 61337 "Use all the space left in the message"
string 61352 "%i x %i"
string 61281 "The conversion was cancelled."
string 61282 "The media converter is not available. Please reinstall the application."
string 61283 "The media file uses a format that cannot be converted."
string 61284 "The converted media file could not be written."
string 61285 "The media file cannot be used. It may be damaged or in a format that is not supported."
string 61286 "The media file is too large for the message."
string 61287 "There is not enough memory to convert the media file."
string 61288 "The media file could not be converted."

# Message files
string 61296 "Access to the file %s was denied."
string 61360 "The file is not a valid multimedia message."
string 61389 "The message could not be read."
string 61390 "The message %s could not be read."

# Shell registration
string 61314 "Edit"
string 61315 "Use Zintro to open multimedia message files (.mms)"
string 61344 "Multimedia message"
string 61345 "Reply"
string 61346 "Reply to all"
string 61347 "Forward"
string 61348 "Send"
string 61388 "You do not have the rights to change the file association."

# Phone connectivity
string 62020 "The phone could not be reached."
string 62021 "No phone is connected."
string 62024 "There is not enough space on the phone."
string 62028 "The phone is busy. Please try again later."
string 62029 "The connection to the phone was lost."
string 62030 "Please check the connection to the phone and try again."
