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
string 61338 "The message is being sent to the phone. Please wait."
string 61339 "Sending Message"
string 61349 "Please add at least one recipient before sending the message."
string 61350 "The phone given for sending is not connected. Please choose a connected phone."
string 61364 "The message could not be transferred to the phone."
string 62040 "The phone cannot receive this message: it does not take multimedia messages, or the message is too large for it."
string 62041 "The connected phone is not supported. Please connect a supported phone."
string 62020 "The phone could not be reached."
string 62021 "No phone is connected."
string 62024 "There is not enough space on the phone."
string 62028 "The phone is busy. Please try again later."
string 62029 "The connection to the phone was lost."
string 62030 "Please check the connection to the phone and try again."

# Main window
# The document template: window title, document name
string 128 "Zintro\nMessage"
string 61443 "Untitled"
string 61217 "%s KB"
string 61218 "%s bytes"
# Preview pane: the message for a file no engine opens, the larger size formats, button tips
string 61214 "This file cannot be previewed."
string 61215 "%s GB"
string 61216 "%s MB"
string 61219 "Play"
string 61220 "Pause"
string 61221 "Stop"
string 61247 ".mms"

# Timeline and storyboard
string 61222 "Zoom in"
string 61223 "Zoom out"
string 61230 "Click here to add a page"
string 61238 "Click here to add the first page"
string 61291 "Page %d"
string 61248 "Save changes to %s?"
string 61249 "Save changes to the new message?"
string 61251 "<Enter a subject>"
string 61362 "Multimedia messages (*.mms)|*.mms|SMIL presentations (*.smil;*.smi)|*.smil;*.smi"
string 61363 ""

# Command prompts: the status text, then after a line break the tooltip
string 57600 "Start a new message\nNew message"
string 57601 "Open a message\nOpen"
string 57603 "Save the message\nSave"
string 57604 "Save the message under a new name\nSave as"
string 32782 "Send the message to a phone\nSend"
string 32783 "Reply to the sender\nReply"
string 32784 "Forward the message\nForward"
string 32785 "Play the message\nPreview"

menu 128
  popup "&File"
    item 57600 "&New\tCtrl+N"
    item 57601 "&Open...\tCtrl+O"
    item 57603 "&Save\tCtrl+S"
    item 57604 "Save &As..."
    item 32790 "Save A&ttachments..."
    separator
    item 57616 "Recent File"
    separator
    item 57665 "E&xit"
  end
  popup "&Edit"
    item 57635 "Cu&t\tCtrl+X"
    item 57634 "&Copy\tCtrl+C"
    item 57637 "&Paste\tCtrl+V"
    item 32789 "&Remove\tShift+Del"
    separator
    item 32794 "&Insert Page..."
    item 32791 "&Edit Page..."
  end
  popup "&View"
    item 32771 "&Refresh\tF5"
  end
  popup "&Message"
    item 32782 "&Send..."
    item 32783 "&Reply"
    item 32788 "Reply to &All"
    item 32784 "&Forward"
    separator
    item 32785 "Pre&view"
    item 32786 "Page &Layout..."
    item 32796 "Message &Class..."
  end
  popup "&Tools"
    item 32787 "&Options..."
    item 32793 "File &Association..."
  end
  popup "&Help"
    item 32792 "&Contents\tF1"
    item 57664 "&About Zintro"
  end
end
# The main view until the storyboard is built
string 61464 "Pages: %s"

# Attachments, page layout and message class
string 61292 "Save Attachments"
string 61293 "Choose the attachments to save:"
string 61299 "Page Layout"
string 61300 "Use this layout for every new message"
string 61239 "Picture above the text"
string 61240 "Text above the picture"
string 61241 "Picture first, text beside it"
string 61242 "Text first, picture beside it"
string 61318 "Message Class"
string 61319 "Classes:"
string 61320 "Details"
string 61321 "Use this class for every new message"
string 61322 "Choose what the message may hold: the phones it is for must support its class."
string 61323 "The class limits the size of the message and the media it may hold."
string 61324 "Video rich"
string 61325 "Video basic"
string 61326 "Image rich"
string 61327 "Image basic"
string 61328 "Text"
string 61329 "Largest message: %s"
string 61330 "Largest picture: %s pixels"
string 61331 "Sound: %s"
string 61332 "Video: %s"
string 61333 "AMR"
string 61334 "other sound files"
string 61335 "3GP (H.263 with AMR sound)"
string 62004 "Most multimedia phones can show this class."
string 62005 "Only newer phones can show this class."

# Main view
string 61250 "Subject:"
string 61311 "From:"
string 61312 "To:"
string 61313 "Cc:"
# Joined after 61362 in the Open dialog's filter, so it starts with the separator.
string 61361 "|All files (*)|*"
# The media file dialog's check box
string 61211 "Preview"

# Page editor (%s is a file name)
string 61308 "Edit Page"
string 61317 "Click to add a picture or a video"
string 61231 "Click to add a picture"
string 61233 "Click to add a text"
string 61232 "Click to add a sound"
string 61234 "Pictures|"
string 61289 "Videos|"
string 61235 "Sounds|"
string 61336 "The file %s is too large for the message."
string 61353 "Edit the text"
string 61354 "Add a sound"
string 61355 "Add a picture"
string 61356 "Add a video"
string 61357 "Remove the selected item"
